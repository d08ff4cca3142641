#pragma once
// The web build's GL: WebGL2 is GLES 3 with its functions linked in, so the
// renderer's loader header stands for the GLES 3 one.
#include <GLES3/gl3.h>
