# Bullet for the desktop build. Built here from Debian's source of the same
# version when it is at hand (tools/web-setup.sh fetches it for the web build;
# SWISH_BULLET_SOURCE names another copy), as a static library optimised harder
# than Debian's shared one: a physics step costs about a tenth less, and the
# program has three libraries fewer to load. The same source gives the same
# results to the bit (tools/golden.sh). Otherwise, and in sanitised builds (whose
# checks are for our code), the system's shared library.
set(SWISH_BULLET_SOURCE "" CACHE PATH "Bullet's source tree to build in (default: build-web/deps/src/bullet-*)")
set(bullet_root "${SWISH_BULLET_SOURCE}")
if(NOT bullet_root)
  file(GLOB bullet_root LIST_DIRECTORIES true ${CMAKE_SOURCE_DIR}/build-web/deps/src/bullet-[0-9]*)
  if(bullet_root)
    list(SORT bullet_root)
    list(GET bullet_root -1 bullet_root)
  endif()
endif()
if(bullet_root AND EXISTS ${bullet_root}/src/btBulletDynamicsCommon.h AND NOT SWISH_SANITIZE)
  set(bt ${bullet_root}/src)
  # Only what a rigid-body world uses: no soft bodies, multi-bodies, vehicles or GImpact.
  file(GLOB bullet_files ${bt}/LinearMath/*.cpp
       ${bt}/BulletCollision/BroadphaseCollision/*.cpp ${bt}/BulletCollision/CollisionDispatch/*.cpp
       ${bt}/BulletCollision/CollisionShapes/*.cpp ${bt}/BulletCollision/NarrowPhaseCollision/*.cpp
       ${bt}/BulletDynamics/Dynamics/*.cpp ${bt}/BulletDynamics/ConstraintSolver/*.cpp)
  add_library(swish_bullet STATIC ${bullet_files})
  # Its own warnings are not ours to mend; -ffp-contract=off (above) keeps its arithmetic
  # that of every other build.
  target_compile_options(swish_bullet PRIVATE -O3 -w)
  target_include_directories(swish_bullet SYSTEM PUBLIC ${bt})
  add_library(PkgConfig::BULLET ALIAS swish_bullet)
  message(STATUS "Bullet: built from ${bullet_root}")
else()
  pkg_check_modules(BULLET REQUIRED IMPORTED_TARGET bullet)
  message(STATUS "Bullet: the system's shared library")
endif()
