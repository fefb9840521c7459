# freeglut and GLEW for the Windows build: static libraries, cross-built by
# tools/build_windows.sh into a prefix that reaches us through
# CMAKE_PREFIX_PATH. Their own find modules know neither the static freeglut
# nor the define each header needs to drop dllimport, so the targets the host
# links are made here, GLOBAL so that every folder sees them; the find modules
# keep targets that already exist.
find_path(GLUT_INCLUDE_DIR GL/freeglut.h REQUIRED)
find_library(GLUT_glut_LIBRARY_RELEASE NAMES freeglut_static REQUIRED)
add_library(GLUT::GLUT STATIC IMPORTED GLOBAL)
set_target_properties(GLUT::GLUT PROPERTIES
  IMPORTED_LOCATION ${GLUT_glut_LIBRARY_RELEASE}
  INTERFACE_INCLUDE_DIRECTORIES ${GLUT_INCLUDE_DIR}
  INTERFACE_COMPILE_DEFINITIONS FREEGLUT_STATIC
  INTERFACE_LINK_LIBRARIES "opengl32;winmm;gdi32")

set(GLEW_USE_STATIC_LIBS ON CACHE BOOL "Link GLEW statically")
find_path(GLEW_INCLUDE_DIR GL/glew.h REQUIRED)
find_library(GLEW_STATIC_LIBRARY_RELEASE NAMES glew32s REQUIRED)
add_library(GLEW::GLEW STATIC IMPORTED GLOBAL)
set_target_properties(GLEW::GLEW PROPERTIES
  IMPORTED_LOCATION ${GLEW_STATIC_LIBRARY_RELEASE}
  INTERFACE_INCLUDE_DIRECTORIES ${GLEW_INCLUDE_DIR}
  INTERFACE_COMPILE_DEFINITIONS "GLEW_STATIC;GLEW_NO_GLU"
  INTERFACE_LINK_LIBRARIES opengl32)
