# Writes PAGE/sw.js from TEMPLATE with @VERSION@ replaced by a digest of the page's files, so
# each build that changes them gets a cache of its own and the old one is dropped.
set(digest_input "")
foreach(f orvanthe.js orvanthe.wasm orvanthe.data orvanthe_rest.data index.html page.css page.js manifest.webmanifest manifest_es.webmanifest
          icon.png icons/icon-192.png icons/icon-512.png icons/icon-maskable-512.png privacy/index.html)
  file(SHA256 "${PAGE}/${f}" h)
  string(APPEND digest_input "${f}:${h}\n")
endforeach()
string(SHA256 digest "${digest_input}")
string(SUBSTRING "${digest}" 0 16 VERSION)
configure_file("${TEMPLATE}" "${PAGE}/sw.js" @ONLY)
