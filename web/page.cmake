# Writes the page's index.html and sw.js into SITE from the templates in IN, with the sizes
# of what the first picture needs (the progress bar counts them) and a version of the build
# (a new service worker, and so a fresh copy for offline play, whenever the program changes).
foreach(f wasm data js)
  file(SIZE ${SITE}/wopple.${f} size)
  string(TOUPPER ${f} name)
  set(WOPPLE_${name}_BYTES ${size})
endforeach()
file(SHA256 ${SITE}/wopple.wasm wasm_hash)
file(SHA256 ${SITE}/wopple.data data_hash)
file(SHA256 ${SITE}/wopple.js js_hash)
file(SHA256 ${IN}/index.html page_hash)
file(SHA256 ${SITE}/sounds/sounds.json sounds_hash)
string(SHA256 WOPPLE_VERSION "${wasm_hash}${data_hash}${js_hash}${page_hash}${sounds_hash}")
string(SUBSTRING ${WOPPLE_VERSION} 0 16 WOPPLE_VERSION)
configure_file(${IN}/index.html ${SITE}/index.html @ONLY)
configure_file(${IN}/sw.js ${SITE}/sw.js @ONLY)
