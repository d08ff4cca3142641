#pragma once
// What the web page asks the running game (web/page.js wraps these as
// burrowQuery and burrowRect): read-only, for tests and benchmarks that watch
// a person's play without a script. Plain C so the page can call them.

extern "C" {
/// One script EXPR, read as `expect` reads it and written as `echo` prints
/// it; "error: ..." when it cannot be read. The text lives until the next call.
const char* burrow_query(const char* expression);
/// The screen rectangle of the UI object at `path` in drawable pixels,
/// "x y w h" (top left, y down); empty when it is missing or inactive.
const char* burrow_rect(const char* path);
}
