# The WebAssembly build (the "web" preset): static modules as on the desktop, assets and the two
# fonts the game draws with preloaded into the page's virtual file system; the site to serve is
# build/web/site (web/publish.js).
# Routines hand over to each other symmetrically: without tail calls each hand-over would grow the stack.
add_compile_options(-mtail-call)
add_link_options(-mtail-call)
set(WEB_FONT_DIR /usr/share/fonts/truetype/dejavu CACHE PATH "Folder of DejaVuSans.ttf and DejaVuSans-Bold.ttf")
set(WEB_DIR ${CMAKE_SOURCE_DIR}/web)

# SDL2's static package names its target SDL2::SDL2-static only.
find_package(SDL2 REQUIRED)
if(NOT TARGET SDL2::SDL2 AND TARGET SDL2::SDL2-static)
  add_library(SDL2::SDL2 ALIAS SDL2::SDL2-static)
endif()

function(web_page target)
  set(fonts ${CMAKE_BINARY_DIR}/web-fonts-subset)
  file(MAKE_DIRECTORY ${fonts})
  # Only the scripts the game writes in (Latin, punctuation, arrows, shapes, symbols): the whole
  # fonts are 1.4 MB, 0.6 MB on the wire, of a first visit's download; these subsets are a third.
  find_program(PYFTSUBSET pyftsubset REQUIRED)
  set(ranges "U+0020-007E,U+00A0-017F,U+2000-206F,U+20AC,U+2190-22FF,U+2500-27BF,U+FFFD")
  foreach(f DejaVuSans.ttf DejaVuSans-Bold.ttf)
    if(NOT EXISTS ${fonts}/${f} OR ${WEB_FONT_DIR}/${f} IS_NEWER_THAN ${fonts}/${f})
      execute_process(COMMAND ${PYFTSUBSET} ${WEB_FONT_DIR}/${f} --unicodes=${ranges} "--layout-features=*"
        --output-file=${fonts}/${f} RESULT_VARIABLE subset ERROR_QUIET)
      if(NOT subset EQUAL 0)
        message(FATAL_ERROR "pyftsubset could not subset ${WEB_FONT_DIR}/${f}")
      endif()
    endif()
  endforeach()
  set_target_properties(${target} PROPERTIES SUFFIX ".html" OUTPUT_NAME index)
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    # The renderer needs no WebGL extension: enabling every one the browser has costs start-up time.
    -sGL_SUPPORT_AUTOMATIC_ENABLE_EXTENSIONS=0
    -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1 -lidbfs.js -sEXIT_RUNTIME=0
    -sMINIFY_HTML=0 -sINVOKE_RUN=1 -sENVIRONMENT=web
    "SHELL:-sEXPORTED_RUNTIME_METHODS=FS,ccall,UTF8ToString" -sUSE_SDL=0
    "SHELL:-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${WEB_DIR}/library-funcs.json"
    "SHELL:--shell-file ${WEB_DIR}/shell.html"
    "SHELL:--preload-file ${ASSET_DIR}@/assets"
    "SHELL:--preload-file ${fonts}@/fonts")
  # A changed asset is a new data file, and so a new version of the site.
  file(GLOB_RECURSE assets CONFIGURE_DEPENDS ${ASSET_DIR}/*)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${WEB_DIR}/shell.html ${WEB_DIR}/library-funcs.json
    ${WEB_DIR}/publish.js ${WEB_DIR}/sw.js ${WEB_DIR}/icons.js ${assets})
  # What is served: hashed names, the service worker, manifests, icons, precompressed copies.
  find_program(NODE_PROGRAM node REQUIRED)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${NODE_PROGRAM} ${WEB_DIR}/publish.js ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/site
    COMMENT "Publishing the page into ${CMAKE_BINARY_DIR}/site")
endfunction()
