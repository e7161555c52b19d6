# The browser's paigow: index.html (web/index.html around the script),
# index.js, index.wasm, index.worker.js (the threads) and index.data (the
# fonts), a folder of static files that paigow-cloud serve --web hands out.
add_executable(paigow web/WebMain.cpp)
target_link_libraries(paigow PRIVATE paigow_frontend paigow_warnings)
set_target_properties(paigow PROPERTIES OUTPUT_NAME index SUFFIX ".html"
  RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/web)
set(web_fonts DejaVuSans.ttf DejaVuSans-Bold.ttf DejaVuSansMono.ttf)
set(font_folder /usr/share/fonts/truetype/dejavu)
set(preloaded)
foreach(font ${web_fonts})
  # SHELL: keeps each flag with its file (options are otherwise de-duplicated).
  list(APPEND preloaded "SHELL:--preload-file ${font_folder}/${font}@${font_folder}/${font}")
endforeach()
target_link_options(paigow PRIVATE
  -sFETCH=1 -lidbfs.js
  -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=134217728
  -sPTHREAD_POOL_SIZE=8
  -sMINIFY_HTML=0
  --shell-file ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html
  --pre-js ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js
  ${preloaded})
set_property(TARGET paigow APPEND PROPERTY LINK_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/web/index.html ${CMAKE_CURRENT_SOURCE_DIR}/web/pre.js)
