# Pictures drawn from their SVG sources at build time by the host's
# rsvg-convert (Debian's librsvg2-bin), so the program needs no SVG support at
# run time: Qt for Windows is built without Qt Svg. Each NAME.svg becomes
# NAME.png at the size the SVG declares and NAME@2x.png at twice that, which
# QIcon and QPixmap pick by themselves on a screen scaled to 200 %. Both go
# into the target's resources under PREFIX, linked in with the target (also
# from a static library), with no Q_INIT_RESOURCE needed.
#
#   emat_add_rendered_pictures(app RESOURCE toolbar_pictures PREFIX /icons
#                              SOURCES icons/send.svg icons/receive.svg)
#
# gives :/icons/send.png, :/icons/send@2x.png and so on. With PIXELS_AT W H
# each picture, drawn W x H, is also NAME.argb: its pixels as Qt holds them
# (premultiplied ARGB32, little-endian; cmake/PngToArgb.py, by the host's
# python3), stored uncompressed, for pictures shown at the start, which the
# window then shows without decoding a PNG.
find_program(EMAT_RSVG_CONVERT rsvg-convert)
find_package(Python3 COMPONENTS Interpreter)

function(emat_add_rendered_pictures target)
  cmake_parse_arguments(ARG "" "RESOURCE;PREFIX" "SOURCES;PIXELS_AT" ${ARGN})
  if(NOT ARG_RESOURCE OR NOT ARG_PREFIX OR NOT ARG_SOURCES)
    message(FATAL_ERROR "emat_add_rendered_pictures(${target}): RESOURCE, PREFIX and SOURCES are needed")
  endif()
  if(NOT EMAT_RSVG_CONVERT)
    message(FATAL_ERROR "No rsvg-convert to draw the pictures of ${target}: "
                        "install the Debian package librsvg2-bin")
  endif()
  if(ARG_PIXELS_AT AND NOT Python3_Interpreter_FOUND)
    message(FATAL_ERROR "No python3 to write the pixels of ${target}'s pictures: "
                        "install the Debian package python3")
  endif()
  set(folder ${CMAKE_CURRENT_BINARY_DIR}/${ARG_RESOURCE})
  set(pictures "")
  set(pixels "")
  foreach(source IN LISTS ARG_SOURCES)
    get_filename_component(source ${source} ABSOLUTE)
    get_filename_component(name ${source} NAME_WE)
    set(one ${folder}/${name}.png)
    set(two ${folder}/${name}@2x.png)
    add_custom_command(
      OUTPUT ${one} ${two}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND ${EMAT_RSVG_CONVERT} --format=png --zoom=1 --output=${one} ${source}
      COMMAND ${EMAT_RSVG_CONVERT} --format=png --zoom=2 --output=${two} ${source}
      DEPENDS ${source}
      COMMENT "Drawing ${name}.png and ${name}@2x.png"
      VERBATIM)
    list(APPEND pictures ${one} ${two})
    if(ARG_PIXELS_AT)
      set(raw ${folder}/${name}.argb)
      add_custom_command(
        OUTPUT ${raw}
        COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/cmake/PngToArgb.py ${one} ${raw}
                ${ARG_PIXELS_AT}
        DEPENDS ${one} ${PROJECT_SOURCE_DIR}/cmake/PngToArgb.py
        COMMENT "Writing the pixels of ${name}.png"
        VERBATIM)
      list(APPEND pixels ${raw})
    endif()
  endforeach()
  qt_add_resources(${target} ${ARG_RESOURCE} PREFIX ${ARG_PREFIX} BASE ${folder} FILES ${pictures})
  if(pixels)
    # Uncompressed: shown from where they lie, without inflating them.
    qt_add_resources(${target} ${ARG_RESOURCE}_pixels PREFIX ${ARG_PREFIX} BASE ${folder}
                     OPTIONS --no-compress FILES ${pixels})
  endif()
endfunction()
