# Dear ImGui is shipped as sources by setup-deps.sh; it is compiled here with its SDL3 and
# OpenGL 3 backends and the FreeType rasteriser (Debian's fonts include CFF outlines).
set(QV_IMGUI_DIR "${QV_DEPS_PREFIX}/src/imgui")
if(NOT EXISTS "${QV_IMGUI_DIR}/imgui.cpp")
  message(FATAL_ERROR "Dear ImGui sources not found in ${QV_IMGUI_DIR}: run scripts/setup-deps.sh")
endif()
add_library(qv_imgui STATIC
  ${QV_IMGUI_DIR}/imgui.cpp
  ${QV_IMGUI_DIR}/imgui_draw.cpp
  ${QV_IMGUI_DIR}/imgui_tables.cpp
  ${QV_IMGUI_DIR}/imgui_widgets.cpp
  ${QV_IMGUI_DIR}/imgui_demo.cpp
  ${QV_IMGUI_DIR}/backends/imgui_impl_sdl3.cpp
  ${QV_IMGUI_DIR}/backends/imgui_impl_opengl3.cpp
  ${QV_IMGUI_DIR}/misc/cpp/imgui_stdlib.cpp
  ${QV_IMGUI_DIR}/misc/freetype/imgui_freetype.cpp)
target_include_directories(qv_imgui SYSTEM PUBLIC ${QV_IMGUI_DIR} ${QV_IMGUI_DIR}/backends ${QV_IMGUI_DIR}/misc/cpp)
target_compile_definitions(qv_imgui PUBLIC IMGUI_ENABLE_FREETYPE)
target_compile_options(qv_imgui PRIVATE -w)
set_target_properties(qv_imgui PROPERTIES COMPILE_WARNING_AS_ERROR OFF)
target_link_libraries(qv_imgui PUBLIC SDL3::SDL3 Freetype::Freetype ${CMAKE_DL_LIBS})

# Header-only libraries from Debian (stb, glm) and from the deps prefix (cgltf).
add_library(qv_headers INTERFACE)
target_include_directories(qv_headers SYSTEM INTERFACE /usr/include/stb "${QV_DEPS_PREFIX}/include")

# Ogg Vorbis sounds and music are decoded by Debian's libvorbisfile.
find_package(PkgConfig REQUIRED)
pkg_check_modules(QV_VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
