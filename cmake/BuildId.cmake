# cmake -DSOURCE_DIR=... -DOUT=... -P BuildId.cmake: writes OUT, a header
# defining BURROW_BUILD_ID as the commit of SOURCE_DIR ("-dirty" with changes
# not committed, "unknown" outside git). Run at every build; OUT is rewritten
# only when the id changes, so nothing else is rebuilt.
set(id "unknown")
execute_process(COMMAND git -C "${SOURCE_DIR}" rev-parse --short=12 HEAD
  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE rc)
if(rc EQUAL 0 AND commit)
  set(id "${commit}")
  execute_process(COMMAND git -C "${SOURCE_DIR}" status --porcelain --untracked-files=no
    OUTPUT_VARIABLE changes ERROR_QUIET RESULT_VARIABLE rc)
  if(rc EQUAL 0 AND changes)
    string(APPEND id "-dirty")
  endif()
endif()
file(WRITE "${OUT}.tmp" "#define BURROW_BUILD_ID \"${id}\"\n")
file(COPY_FILE "${OUT}.tmp" "${OUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUT}.tmp")
