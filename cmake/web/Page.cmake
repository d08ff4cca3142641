# The web page: burrow.js + burrow.wasm + burrow.data (scenes, assets, the
# font), then dist/ with content-hashed names and index.html (see MakeDist.cmake).
set_target_properties(burrow PROPERTIES SUFFIX ".js")
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
target_link_options(burrow PRIVATE
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1 -sEXIT_RUNTIME=0
  -sFETCH=1 -lidbfs.js "SHELL:-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\",\"addRunDependency\",\"removeRunDependency\",\"ccall\",\"UTF8ToString\"]"
  "SHELL:-sEXPORTED_FUNCTIONS=[\"_main\",\"_burrow_query\",\"_burrow_rect\"]"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/scenes@/content/scenes"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/content/assets"
  "SHELL:--preload-file ${font}@${font}")
set_property(TARGET burrow APPEND PROPERTY LINK_DEPENDS ${font})
set(dist ${CMAKE_BINARY_DIR}/dist)
# The page's own files only remake dist/, they do not relink the program.
file(GLOB page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*)
# The collector the page posts to: its origin is the only other one the page may reach.
set(BURROW_WEB_COLLECTOR "" CACHE STRING "the page's analytics collector, an http(s) address (none: events stay local)")
add_custom_command(OUTPUT ${dist}/index.html
  COMMAND ${CMAKE_COMMAND} -DOUT=$<TARGET_FILE_DIR:burrow> -DDIST=${dist} -DPAGE=${PROJECT_SOURCE_DIR}/web
    -DCOLLECTOR=${BURROW_WEB_COLLECTOR}
    -P ${PROJECT_SOURCE_DIR}/cmake/web/MakeDist.cmake
  DEPENDS burrow ${page_files} ${PROJECT_SOURCE_DIR}/cmake/web/MakeDist.cmake
  COMMENT "Web page in ${dist}")
add_custom_target(web_page ALL DEPENDS ${dist}/index.html)
# The content is an input too: a changed scene relinks (it is packed beside the program).
file(GLOB_RECURSE web_inputs CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/scenes/* ${PROJECT_SOURCE_DIR}/assets/*)
set_property(TARGET burrow APPEND PROPERTY LINK_DEPENDS ${web_inputs})
