# index.html with what only the build knows: @LOAD_BYTES@, the bytes the
# page fetches as it opens (LOADED: the module's script, wasm and data), @LOAD_SIZE@, the
# same in MB for people, and @NFO_LINK@, the end screen's link to ORROW.NFO
# when NFO is true; @PAGE_URL@, URL (the page's address when it is known,
# for the link previews' picture, which some sites want whole); and
# @PROJECT_VERSION@, VERSION, which the landing names.
set(LOAD_BYTES 0)
foreach(file ${LOADED})
  file(SIZE ${file} size)
  math(EXPR LOAD_BYTES "${LOAD_BYTES} + ${size}")
endforeach()
math(EXPR tenths "(${LOAD_BYTES} + 50000) / 100000")
math(EXPR whole "${tenths} / 10")
math(EXPR tenth "${tenths} % 10")
set(LOAD_SIZE "${whole}.${tenth} MB")
if(NFO)
  set(NFO_LINK "<a href=\"ORROW.NFO\" type=\"text/plain\">Read ORROW.NFO</a>")
else()
  set(NFO_LINK "")
endif()
set(PAGE_URL "${URL}")
set(PROJECT_VERSION "${VERSION}")
configure_file(${IN} ${OUT}.part @ONLY)
file(RENAME ${OUT}.part ${OUT})
