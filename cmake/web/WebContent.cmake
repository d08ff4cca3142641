# The assets and the font as the page carries them: all but the clicks as Ogg
# Vorbis (the asset library finds a clip by its name, .wav or .ogg) and the
# font cut to exactly the ranges FontAtlas.cpp bakes (a smaller cut turns
# text into "?"). cmake -DSRC= -DOUT= -DFONT= -P WebContent.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
file(COPY ${SRC}/assets DESTINATION ${OUT})

# A WAV over this many bytes is longer than a click: Vorbis's own headers
# (about 3.5 KB) cost more than they save below it. A step of 7 KB is 6 KB
# gzipped as WAV (noise hardly packs) and under 4 KB as Vorbis.
set(ogg_from_bytes 5000)
file(GLOB_RECURSE sounds ${OUT}/assets/*.wav)
foreach(wav ${sounds})
  file(SIZE ${wav} bytes)
  if(bytes GREATER ogg_from_bytes)
    string(REGEX REPLACE "\\.wav$" ".ogg" ogg ${wav})
    execute_process(COMMAND oggenc --quiet --quality=3 --output=${ogg} ${wav} RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "oggenc failed on ${wav} (tools/install-deps installs vorbis-tools)")
    endif()
    file(REMOVE ${wav})
  endif()
endforeach()

# The ranges as the atlas names them: {first, count} pairs in kRanges.
file(STRINGS ${SRC}/engine/ui/FontAtlas.cpp line REGEX "kRanges\\[\\] *=")
string(REGEX MATCHALL "{(0x[0-9A-Fa-f]+|[0-9]+), *(0x[0-9A-Fa-f]+|[0-9]+)}" pairs "${line}")
if(NOT pairs)
  message(FATAL_ERROR "no kRanges in ${SRC}/engine/ui/FontAtlas.cpp: the font cannot be cut to them")
endif()
set(unicodes "")
foreach(pair ${pairs})
  string(REGEX REPLACE "[{} ]" "" pair ${pair})
  string(REPLACE "," ";" pair ${pair})
  list(GET pair 0 first)
  list(GET pair 1 count)
  math(EXPR first "${first}" OUTPUT_FORMAT HEXADECIMAL)
  math(EXPR last "${first} + ${count} - 1" OUTPUT_FORMAT HEXADECIMAL)
  string(REPLACE "0x" "" first ${first})
  string(REPLACE "0x" "" last ${last})
  list(APPEND unicodes "U+${first}-${last}")
endforeach()
list(JOIN unicodes "," unicodes)
# The atlas reads outlines and metrics only: no hinting, no layout tables.
execute_process(COMMAND pyftsubset ${FONT} --unicodes=${unicodes} --no-hinting --layout-features=
  --output-file=${OUT}/font.ttf RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pyftsubset failed on ${FONT} (tools/install-deps installs fonttools): ${err}")
endif()
file(TOUCH ${OUT}/stamp)
