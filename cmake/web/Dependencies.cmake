# The web build's libraries: built once by tools/web-deps from Debian's source
# packages into a cache outside the clone, then named as the desktop names them.
execute_process(COMMAND ${PROJECT_SOURCE_DIR}/tools/web-deps
  OUTPUT_VARIABLE web_deps_out RESULT_VARIABLE web_deps_rc)
if(NOT web_deps_rc EQUAL 0)
  message(FATAL_ERROR "tools/web-deps failed")
endif()
string(STRIP "${web_deps_out}" web_deps_out)
string(REGEX REPLACE ".*\n" "" BURROW_WEB_PREFIX "${web_deps_out}")
message(STATUS "Web libraries: ${BURROW_WEB_PREFIX}")
set(inc ${BURROW_WEB_PREFIX}/include)
set(lib ${BURROW_WEB_PREFIX}/lib)

function(web_library name)
  cmake_parse_arguments(W "" "" "INCLUDES;LIBS;OPTIONS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  if(W_INCLUDES)
    target_include_directories(${name} SYSTEM INTERFACE ${W_INCLUDES})
  endif()
  if(W_LIBS)
    target_link_libraries(${name} INTERFACE ${W_LIBS})
  endif()
  if(W_OPTIONS)
    target_link_options(${name} INTERFACE ${W_OPTIONS})
  endif()
endfunction()

web_library(SDL2::SDL2 INCLUDES ${inc}/SDL2 LIBS ${lib}/libSDL2.a)
web_library(SDL2_mixer::SDL2_mixer INCLUDES ${inc}/SDL2 LIBS ${lib}/libSDL2_mixer.a
  # SDL2_mixer needs these JS helpers; a file keeps their $ away from the shell.
  OPTIONS -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_CURRENT_LIST_DIR}/mixer-library-funcs.json)
web_library(SQLite::SQLite3 INCLUDES ${inc} LIBS ${lib}/libsqlite3.a)
web_library(glm::glm INCLUDES ${inc})
web_library(nlohmann_json::nlohmann_json INCLUDES ${inc})
web_library(CLI11::CLI11 INCLUDES ${inc})
web_library(PkgConfig::BULLET INCLUDES ${inc}/bullet LIBS ${lib}/libbullet.a)
web_library(PkgConfig::IMGUI INCLUDES ${inc}/imgui LIBS ${lib}/libimgui.a)
web_library(PkgConfig::STB INCLUDES ${inc} ${inc}/stb LIBS ${lib}/libstb.a)
# WebGL2 is GLES 3 with its functions linked in: no loader.
web_library(PkgConfig::EPOXY INCLUDES ${PROJECT_SOURCE_DIR}/engine/platform/web/include
  OPTIONS -sUSE_WEBGL2=1 -sFULL_ES3=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2)
# One thread: no libcurl (uploads go through the browser's fetch).
web_library(CURL::libcurl)
web_library(Threads::Threads)

# One thread (no COOP/COEP headers needed, so any static host and any frame
# will do): the work that has a thread on the desktop runs inline.
add_compile_definitions(BURROW_SINGLE_THREAD=1)
# Built and linked for size (wasm-opt at the link too): the README has its
# frame time beside -O3's.
set(BURROW_WEB_OPT -Os CACHE STRING "The web program's optimisation, compiled and linked: -Oz, -Os or -O3")
add_compile_options(${BURROW_WEB_OPT})
# The command line, the scene loader and the store report through exceptions:
# the browser's own (WebAssembly exception handling), not JavaScript
# trampolines around every call that may throw.
add_compile_options(-fwasm-exceptions)
# libc++ 13 keeps coroutines under experimental (engine/core/Coroutine.h); clang 14 says so each time.
add_compile_options(-Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
# tinygltf's parser throws through the game's catch, so it is compiled here
# with the same exceptions (the cached copy has the trampolines' kind); its
# stb_image comes from the cached libraries.
set(gltf_source ${CMAKE_BINARY_DIR}/tinygltf/tiny_gltf.cpp)
file(CONFIGURE OUTPUT ${gltf_source} CONTENT "#define TINYGLTF_IMPLEMENTATION\n#include <tiny_gltf.h>\n")
add_library(burrow_tinygltf STATIC ${gltf_source})
target_include_directories(burrow_tinygltf SYSTEM PUBLIC ${inc} ${inc}/stb)
target_link_libraries(burrow_tinygltf PUBLIC ${lib}/libstb.a)
add_library(TinyGLTF::TinyGLTF ALIAS burrow_tinygltf)
