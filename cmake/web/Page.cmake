# The web page: burrow.js + burrow.wasm + burrow.data (scenes, assets, the
# font), then dist/ with content-hashed names and index.html (see MakeDist.cmake).
set_target_properties(burrow PROPERTIES SUFFIX ".js")
set(font /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
# The assets and the font cut for the page (see WebContent.cmake).
set(content ${CMAKE_CURRENT_BINARY_DIR}/web-content)
file(GLOB_RECURSE asset_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
add_custom_command(OUTPUT ${content}/stamp
  COMMAND ${CMAKE_COMMAND} -DSRC=${PROJECT_SOURCE_DIR} -DOUT=${content} -DFONT=${font}
    -P ${PROJECT_SOURCE_DIR}/cmake/web/WebContent.cmake
  DEPENDS ${asset_files} ${font} ${PROJECT_SOURCE_DIR}/engine/ui/FontAtlas.cpp
    ${PROJECT_SOURCE_DIR}/cmake/web/WebContent.cmake
  COMMENT "Web content in ${content}")
add_custom_target(web_content DEPENDS ${content}/stamp)
add_dependencies(burrow web_content)
# The memory has a ceiling well under what a phone's browser kills a page at.
# WebGL extensions are turned on one by one where the engine asks (GpuTimer),
# not every one the browser has at the context's creation.
target_link_options(burrow PRIVATE ${BURROW_WEB_OPT} -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
  -sENVIRONMENT=web -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sMAXIMUM_MEMORY=256MB -sFORCE_FILESYSTEM=1
  -sEXIT_RUNTIME=0 -sFETCH=1 -lidbfs.js
  "SHELL:-sEXPORTED_RUNTIME_METHODS=[\"FS\",\"IDBFS\",\"addRunDependency\",\"removeRunDependency\",\"ccall\"]"
  "SHELL:-sEXPORTED_FUNCTIONS=[\"_main\",\"_burrow_query\",\"_burrow_rect\"]"
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/scenes@/content/scenes"
  "SHELL:--preload-file ${content}/assets@/content/assets"
  "SHELL:--preload-file ${content}/font.ttf@${font}")
set_property(TARGET burrow APPEND PROPERTY LINK_DEPENDS ${content}/stamp)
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
