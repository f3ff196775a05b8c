# zarvok_embed_resources(<target> NAME <function> DIR <folder>)
#
# Compiles every file under <folder> into <target>. The generated header
# "<function>.h" declares `const zarvok::platform::EmbeddedTree& zarvok::resources::<function>()`,
# whose paths start with the folder's own name ("resources/fonts/a.ttf").
# The bytes are pulled in by the assembler, so large files cost no compile time.
function(zarvok_embed_resources target)
  cmake_parse_arguments(R "" "NAME;DIR" "" ${ARGN})
  if(NOT R_NAME OR NOT R_DIR)
    message(FATAL_ERROR "zarvok_embed_resources: NAME and DIR are required")
  endif()
  get_filename_component(dir "${R_DIR}" ABSOLUTE)
  get_filename_component(top "${dir}" NAME)
  file(GLOB_RECURSE files LIST_DIRECTORIES false CONFIGURE_DEPENDS "${dir}/*")
  list(SORT files)
  set(out_dir "${CMAKE_CURRENT_BINARY_DIR}/zarvok_resources/${R_NAME}")
  set(asm "")
  set(decls "")
  set(entries "")
  set(i 0)
  foreach(f IN LISTS files)
    file(RELATIVE_PATH rel "${dir}" "${f}")
    set(sym "zarvok_res_${R_NAME}_${i}")
    if(WIN32)
      # PE objects: read-only data in .rdata, no symbol visibility.
      string(APPEND asm "__asm__(\".section .rdata,\\\"dr\\\"\\n.balign 16\\n.global ${sym}\\n${sym}:\\n.incbin \\\"${f}\\\"\\n.global ${sym}_end\\n${sym}_end:\\n.byte 0\\n.text\\n\");\n")
    else()
      string(APPEND asm "__asm__(\".section .rodata\\n.balign 16\\n.global ${sym}\\n.hidden ${sym}\\n${sym}:\\n.incbin \\\"${f}\\\"\\n.global ${sym}_end\\n.hidden ${sym}_end\\n${sym}_end:\\n.byte 0\\n.previous\\n\");\n")
    endif()
    string(APPEND decls "extern \"C\" const unsigned char ${sym}[];\nextern \"C\" const unsigned char ${sym}_end[];\n")
    string(APPEND entries "        {\"${top}/${rel}\", zarvok::platform::EmbeddedTree::Bytes(${sym}, static_cast<std::size_t>(${sym}_end - ${sym}))},\n")
    math(EXPR i "${i} + 1")
  endforeach()
  file(CONFIGURE OUTPUT "${out_dir}/${R_NAME}.h" CONTENT
"#pragma once
#include \"platform/resources.h\"
namespace zarvok::resources {
const zarvok::platform::EmbeddedTree& ${R_NAME}();
}
")
  file(CONFIGURE OUTPUT "${out_dir}/${R_NAME}.cpp" CONTENT
"// Generated from ${dir}; do not edit.
#include \"${R_NAME}.h\"
${asm}
${decls}
namespace zarvok::resources {
const zarvok::platform::EmbeddedTree& ${R_NAME}() {
    static const zarvok::platform::EmbeddedTree tree({
${entries}    });
    return tree;
}
}  // namespace zarvok::resources
" @ONLY)
  target_sources(${target} PRIVATE "${out_dir}/${R_NAME}.cpp")
  target_include_directories(${target} PUBLIC "${out_dir}")
  set_source_files_properties("${out_dir}/${R_NAME}.cpp" PROPERTIES OBJECT_DEPENDS "${files}")
endfunction()
