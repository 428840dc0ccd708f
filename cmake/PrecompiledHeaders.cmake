# Precompiled headers: the game object's header pulls the engine's whole interface, the standard
# library and glm into most game files, and parsing that again for each file costs more than
# compiling the file itself. Only headers that change rarely belong in the set, since a change to
# any of them rebuilds every file of the target.
#
# The engine has no such set: its files include little, and with GCC loading a precompiled set
# costs about as much as parsing the few headers an engine file needs, so it only made the engine
# build slower.
#
# Every file still includes what it uses: the set is forced in first, so a missing include would
# go unnoticed with it. QV_USE_PCH=OFF builds without it, to find one.
option(QV_USE_PCH "Compile the stable headers once per target (precompiled headers)" ON)

set(QV_PCH_GAME
  <algorithm> <array> <cmath> <cstdint> <functional> <memory> <random> <string> <vector>
  <glm/mat4x4.hpp> <glm/vec2.hpp> <glm/vec3.hpp> <glm/vec4.hpp>)
foreach(header
    audio/audio.h audio/sound_tables.h
    gfx/framebuffer.h gfx/instanced_mesh.h gfx/look_tables.h gfx/mesh.h gfx/model.h gfx/portal.h
    gfx/post_process.h gfx/shader.h gfx/skinned_instancer.h gfx/texture.h
    math/det_math.h math/spatial_grid.h
    net/udp_socket.h
    runner/app.h runner/gl_api.h runner/input.h)
  # Named through the include path, not by absolute path, so that the precompiled set reads the
  # same in every checkout and a compiler cache can share it between them.
  list(APPEND QV_PCH_GAME "<engine/${header}>")
endforeach()

# qv_precompile_headers(<target> <header>...): the headers as the target's private set.
function(qv_precompile_headers target)
  if(QV_USE_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
