# One static library per source folder, each linked only to the folders below it (docs/layers.md).
#
#   nutmeg_layer(folder USES lower...)
#
# makes nutmeg_<folder> from every source of the folder, links it to the layers it uses, and seals
# it two ways:
#  - what it includes: before the library is archived, scripts/check-layers reads the dependency
#    files the compiler wrote for its objects (what the compiler actually opened, through any
#    path, macro or kind of file) and fails on a file of any folder outside the list. One file
#    that includes each header of the folder is preprocessed too, so a header no source of the
#    layer includes is checked as well;
#  - what it calls: nutmeg_<folder>_links is a program of the whole library (every object, not
#    only those something asks for) and the layers it uses, and nothing else, so a call into a
#    layer above (declared by hand, with no include) is an undefined symbol and fails the link.
set(NUTMEG_LAYER_CHECKER ${CMAKE_CURRENT_LIST_DIR}/../scripts/check-layers)
# The link programs are only linked, never run: without their line tables, and through gold where
# it is there, they cost a fraction of what the game's own link does.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold NUTMEG_LINKS_WITH_GOLD)

# Seals `target`, made of the sources of `folder`, to what it includes: the compiler's dependency
# files of its objects, and the one of a file that includes each header of the folder, are
# checked before it links. nutmeg_layer calls it for each library; the application calls it for itself.
function(nutmeg_seal_includes target folder)
  cmake_parse_arguments(SEAL "" "" "USES" ${ARGN})
  file(GLOB_RECURSE headers CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.hpp
       ${CMAKE_SOURCE_DIR}/${folder}/*.h)
  list(SORT headers)
  set(headers_unit ${CMAKE_BINARY_DIR}/layers/${folder}/headers.cpp)
  set(lines "// Every header of ${folder}/, so that the layer check sees what each one resolves.\n")
  foreach(header IN LISTS headers)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${header})
    string(APPEND lines "#include \"${relative}\"\n")
  endforeach()
  file(GENERATE OUTPUT ${headers_unit} CONTENT "${lines}")
  # Preprocessed only, with the target's include folders and definitions: a fraction of a second
  # where compiling the same file would take seconds.
  set(headers_deps ${CMAKE_BINARY_DIR}/layers/${folder}/headers.d)
  set(includes "$<TARGET_PROPERTY:${target},INCLUDE_DIRECTORIES>")
  # An imported target may add an empty definition; a bare -D would swallow the next flag.
  set(definitions "$<FILTER:$<TARGET_PROPERTY:${target},COMPILE_DEFINITIONS>,EXCLUDE,^$>")
  set(standard "$<TARGET_PROPERTY:${target},CXX_STANDARD>")
  add_custom_command(
    OUTPUT ${headers_deps}
    COMMAND ${CMAKE_CXX_COMPILER} "$<$<BOOL:${standard}>:-std=c++${standard}>"
            "$<$<BOOL:${includes}>:-I$<JOIN:${includes},;-I>>"
            "$<$<BOOL:${definitions}>:-D$<JOIN:${definitions},;-D>>"
            -M -MT ${headers_deps} -MF ${headers_deps} ${headers_unit}
    DEPENDS ${headers_unit} ${headers}
    DEPFILE ${headers_deps}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    COMMENT "Listing what the headers of ${folder}/ include"
    COMMAND_EXPAND_LISTS VERBATIM)
  add_custom_target(${target}_headers DEPENDS ${headers_deps})
  add_dependencies(${target} ${target}_headers)
  # A header edited with no source of the folder including it is checked again too.
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${headers_deps})
  add_custom_command(
    TARGET ${target} PRE_LINK
    COMMAND ${NUTMEG_LAYER_CHECKER} --root ${CMAKE_SOURCE_DIR} --build ${CMAKE_BINARY_DIR}
            --cwd ${CMAKE_CURRENT_BINARY_DIR} ${folder} ${SEAL_USES} --
            $<TARGET_OBJECTS:${target}> ${headers_deps}
    COMMENT "Checking what ${folder}/ includes against the layers below it"
    COMMAND_EXPAND_LISTS VERBATIM)
endfunction()

function(nutmeg_layer folder)
  cmake_parse_arguments(LAYER "" "" "USES" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
  add_library(nutmeg_${folder} STATIC ${sources})
  target_include_directories(nutmeg_${folder} PUBLIC ${CMAKE_SOURCE_DIR})
  foreach(lower IN LISTS LAYER_USES)
    target_link_libraries(nutmeg_${folder} PUBLIC nutmeg_${lower})
  endforeach()
  nutmeg_seal_includes(nutmeg_${folder} ${folder} USES ${LAYER_USES})

  set(main_unit ${CMAKE_BINARY_DIR}/layers/${folder}/links.cpp)
  file(GENERATE OUTPUT ${main_unit}
       CONTENT "// ${folder}/ linked whole with only the layers it uses.\nint main() { return 0; }\n")
  add_executable(nutmeg_${folder}_links ${main_unit})
  target_link_libraries(nutmeg_${folder}_links PRIVATE
                        "$<LINK_LIBRARY:WHOLE_ARCHIVE,nutmeg_${folder}>")
  target_link_options(nutmeg_${folder}_links PRIVATE -Wl,--strip-debug
                      $<$<BOOL:${NUTMEG_LINKS_WITH_GOLD}>:-fuse-ld=gold>)
endfunction()
