# The programs of the web build. Included from the top CMakeLists.txt under
# Emscripten, after the engine and game libraries.
#
#   swish.js + swish.wasm       the page's game (WebGL 2, touch, Web Audio, IndexedDB)
#   swish-node.js + .wasm       the same game compiled the same way, headless under node
#                               with the host's files: the behaviour lock runs it
#   swish-lab-node.js + .wasm   the shot lab under node

# Emscripten's links of one build tree trip over each other's files when run side
# by side (a finalised .wasm read half-written): one link at a time.
set_property(GLOBAL APPEND PROPERTY JOB_POOLS web_link=1)
set(CMAKE_JOB_POOL_LINK web_link)

# Exceptions carry the game's error paths (a bad asset, an internal error) as on the desktop.
# The C++ library's coroutines are std::experimental ones (see web-include/coroutine).
add_compile_options(-fexceptions -Wno-deprecated-experimental-coroutine)
# EM_ASM blocks name their arguments $0, $1.
add_compile_options(-Wno-dollar-in-identifier-extension)
target_compile_options(swish_engine PUBLIC -fexceptions)
set(SWISH_WEB_LINK -fexceptions -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=4194304 -sFETCH=1)
set(SWISH_NODE_LINK ${SWISH_WEB_LINK} -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1)

# The program around the game (its command line, main loop and the page's hooks),
# shared by the page's game and the node programs.
swish_sources(WEB_APP_SRC app platform/app)
list(FILTER WEB_APP_SRC EXCLUDE REGEX ".*/(main|frontend_sdl)\\.cpp$")
add_library(swish_web_app STATIC ${WEB_APP_SRC} src/platform/web/page.cpp)
target_link_libraries(swish_web_app PUBLIC swish_game)

add_executable(swish-node src/app/main.cpp src/platform/web/no_devices.cpp)
target_link_libraries(swish-node PRIVATE swish_web_app)
target_link_options(swish-node PRIVATE ${SWISH_NODE_LINK})

file(GLOB LAB_SRC CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/lab/*.cpp)
if(LAB_SRC)
  add_executable(swish-lab-node ${LAB_SRC})
  target_link_libraries(swish-lab-node PRIVATE swish_game)
  target_link_options(swish-lab-node PRIVATE ${SWISH_NODE_LINK})
endif()

# The web app's icons, painted at build time by the game's own painter.
add_executable(swish-icon-node tools/web/paint_icon.cpp)
target_link_libraries(swish-icon-node PRIVATE swish_game)
target_link_options(swish-icon-node PRIVATE ${SWISH_NODE_LINK})

# The page's game: the SDL frontend on WebGL 2 with the page's sound device and
# hooks (src/platform/web). The assets and the font travel in swish.data.
swish_sources(WEB_FRONT_SRC platform/render)
add_library(swish_web_front STATIC ${WEB_FRONT_SRC} src/platform/app/frontend_sdl.cpp src/platform/web/web_audio.cpp)
target_link_libraries(swish_web_front PUBLIC swish_engine PkgConfig::SDL2)
set(SWISH_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf)
add_executable(swish src/app/main.cpp)
target_link_libraries(swish PRIVATE swish_web_app swish_web_front)
target_link_options(swish PRIVATE ${SWISH_WEB_LINK} -sENVIRONMENT=web -sEXIT_RUNTIME=0 -sINVOKE_RUN=0
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js -sFORCE_FILESYSTEM=1
  "-sEXPORTED_RUNTIME_METHODS=['callMain','FS']"
  # SDL's audio calls these from its own JavaScript.
  "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web-sdl-js-deps.json"
  "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets" "SHELL:--preload-file ${SWISH_FONT}@${SWISH_FONT}")
set_property(TARGET swish APPEND PROPERTY LINK_DEPENDS ${SWISH_FONT})
