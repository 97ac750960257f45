# The libraries of the web build: Bullet, SQLite and SDL2 compiled for WebAssembly
# by tools/web-setup.sh from Debian's sources, and the header-only ones (GLM,
# nlohmann-json, stb) from their Debian packages. They stand behind the same target
# names the desktop build finds, so that the libraries above are declared once.
set(SWISH_WEB_DEPS "${CMAKE_SOURCE_DIR}/build-web/deps/prefix" CACHE PATH "the web build's libraries")
if(NOT EXISTS ${SWISH_WEB_DEPS}/lib/libBulletDynamics.a)
  message(FATAL_ERROR "no web libraries in ${SWISH_WEB_DEPS}: run tools/web-setup.sh")
endif()
# Header-only packages live in /usr/include beside the host's C library, which must
# stay out of a WebAssembly build's search path: each is reached through a link.
set(SWISH_WEB_HEADERS ${CMAKE_BINARY_DIR}/host-headers)
foreach(dir glm nlohmann)
  if(NOT EXISTS ${SWISH_WEB_HEADERS}/${dir})
    file(MAKE_DIRECTORY ${SWISH_WEB_HEADERS})
    file(CREATE_LINK /usr/include/${dir} ${SWISH_WEB_HEADERS}/${dir} SYMBOLIC)
  endif()
endforeach()

add_library(SQLite::SQLite3 INTERFACE IMPORTED)
target_include_directories(SQLite::SQLite3 INTERFACE ${SWISH_WEB_DEPS}/include)
target_link_libraries(SQLite::SQLite3 INTERFACE ${SWISH_WEB_DEPS}/lib/libsqlite3.a)

add_library(PkgConfig::BULLET INTERFACE IMPORTED)
target_include_directories(PkgConfig::BULLET INTERFACE ${SWISH_WEB_DEPS}/include/bullet)
target_link_libraries(PkgConfig::BULLET INTERFACE
  ${SWISH_WEB_DEPS}/lib/libBulletSoftBody.a ${SWISH_WEB_DEPS}/lib/libBulletDynamics.a
  ${SWISH_WEB_DEPS}/lib/libBulletCollision.a ${SWISH_WEB_DEPS}/lib/libLinearMath.a)

add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json INTERFACE ${SWISH_WEB_HEADERS})

add_library(PkgConfig::SDL2 INTERFACE IMPORTED)
target_include_directories(PkgConfig::SDL2 INTERFACE ${SWISH_WEB_DEPS}/include/SDL2)
target_link_libraries(PkgConfig::SDL2 INTERFACE ${SWISH_WEB_DEPS}/lib/libSDL2.a)

# A page without cross-origin isolation has no threads: nothing links them.
add_library(Threads::Threads INTERFACE IMPORTED)
set(CURL_INCLUDE_DIRS "")
include_directories(BEFORE SYSTEM ${CMAKE_SOURCE_DIR}/cmake/web-include)
include_directories(${SWISH_WEB_HEADERS})
