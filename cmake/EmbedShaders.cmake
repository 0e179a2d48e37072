# GLSL sources as string constants in a generated header, remade at build time
# whenever a source changes. "mesh.vert.glsl" becomes engine::shaders::kMeshVert.
#
# Included: defines tiptoe_embed_shaders(TARGET DIR HEADER), which adds the header
# made from DIR/*.glsl to TARGET (included as "HEADER").
# Run with -P: writes OUTPUT from the ;-separated SOURCES.

function(tiptoe_embed_shaders target dir header)
  file(GLOB sources CONFIGURE_DEPENDS "${dir}/*.glsl")
  set(root "${CMAKE_BINARY_DIR}/generated/include")
  set(output "${root}/${header}")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND "${CMAKE_COMMAND}" "-DOUTPUT=${output}" "-DSOURCES=${sources}"
            -P "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    DEPENDS ${sources} "${CMAKE_CURRENT_FUNCTION_LIST_FILE}"
    COMMENT "Embedding the GLSL sources in ${header}"
    VERBATIM)
  target_sources(${target} PRIVATE "${output}")
  target_include_directories(${target} PRIVATE "${root}")
endfunction()

# "mesh.vert.glsl" -> "kMeshVert"
function(tiptoe_shader_constant file out)
  get_filename_component(name "${file}" NAME)
  string(REGEX REPLACE "\\.glsl$" "" stem "${name}")
  string(REPLACE "." ";" parts "${stem}")
  set(id "k")
  foreach(part IN LISTS parts)
    string(SUBSTRING "${part}" 0 1 first)
    string(TOUPPER "${first}" first)
    string(SUBSTRING "${part}" 1 -1 rest)
    string(APPEND id "${first}${rest}")
  endforeach()
  set(${out} "${id}" PARENT_SCOPE)
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  set(text "// Made at build time from the GLSL sources; edit those, not this file.\n")
  string(APPEND text "#pragma once\n\nnamespace engine::shaders {\n")
  set(all "")
  foreach(file IN LISTS SOURCES)
    tiptoe_shader_constant("${file}" id)
    string(APPEND all "${id}, ")
    file(READ "${file}" body)
    string(FIND "${body}" ")glsl\"" clash)
    if(NOT clash EQUAL -1)
      message(FATAL_ERROR "${file}: contains )glsl\", which ends the embedded text")
    endif()
    string(APPEND text "\ninline constexpr const char* ${id} = R\"glsl(\n${body})glsl\";\n")
  endforeach()
  string(APPEND text "\n// Every source above.\ninline constexpr const char* kAll[] = {${all}};\n")
  string(APPEND text "\n}  // namespace engine::shaders\n")
  file(WRITE "${OUTPUT}" "${text}")
endif()
