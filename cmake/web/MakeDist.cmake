# dist/: index.html and the files it loads, each named after a hash of its
# content so a new version never mixes with a cached old one. index.html is
# the one file a host must not cache. cmake -DOUT= -DDIST= -DPAGE= -P MakeDist.cmake
file(REMOVE_RECURSE ${DIST})
file(MAKE_DIRECTORY ${DIST})
foreach(ext js wasm data)
  file(SHA256 ${OUT}/burrow.${ext} hash)
  string(SUBSTRING ${hash} 0 12 hash)
  set(name burrow.${hash}.${ext})
  file(COPY_FILE ${OUT}/burrow.${ext} ${DIST}/${name})
  string(TOUPPER ${ext} key)
  set(BURROW_${key} ${name})
endforeach()
file(READ ${PAGE}/page.js BURROW_PAGE_JS)
file(READ ${PAGE}/page.css BURROW_PAGE_CSS)
configure_file(${PAGE}/index.html ${DIST}/index.html @ONLY)
