# The browser build of the game binary (Emscripten, WebGL2): included by
# app/CMakeLists.txt when EMSCRIPTEN is set; scripts/web drives it and puts
# inklegion.js, .wasm and .data beside web/index.html in the site folder.

target_sources(inklegion PRIVATE ${PROJECT_SOURCE_DIR}/web/ThirdPartyImpl.cpp ${PROJECT_SOURCE_DIR}/web/PageHooks.cpp)
# The store folder /data lives in IndexedDB (see web/pre.js).
target_link_options(inklegion PRIVATE -lidbfs.js)

# The assets folder is packed into inklegion.data and mounted at /assets.
file(GLOB_RECURSE _ink_web_assets CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
set(_ink_web_js ${PROJECT_SOURCE_DIR}/web/pre.js)
set_property(TARGET inklegion APPEND PROPERTY LINK_DEPENDS ${_ink_web_assets} ${_ink_web_js})
target_link_options(inklegion PRIVATE
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
  "SHELL:--pre-js ${_ink_web_js}"
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728 -sTOTAL_STACK=8388608
  -sFORCE_FILESYSTEM=1 -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=FS,ccall
  # SDL2_mixer's Web Audio output resumes the audio context on the first touch or
  # click; the list is in a file since its names start with a dollar sign.
  -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_SOURCE_DIR}/web/library-funcs.json)
