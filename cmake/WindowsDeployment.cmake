include_guard(GLOBAL)

# The window on Windows runs on Qt's DLLs, laid out beside the program as
# Qt's own deployment lays them out, so an operator can swap them for another
# build of the same Qt (LGPL):
#   Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll, the mingw runtime DLLs they and the
#   window share, platforms\qwindows.dll, styles\qwindowsvistastyle.dll and
#   translations\qtbase_ru.qm (Qt's own texts in Russian, from the host's
#   qt6-translations-l10n: .qm files are the same on every platform).
# A qt.conf beside the program makes the program's own folder Qt's prefix:
# otherwise Qt would take the folder above the DLLs as its prefix and look for
# plugins in its "plugins" folder, wherever the program was unpacked.
# The test programs take the offscreen platform instead of qwindows.

# The mingw runtime DLLs of this compiler that Qt and the window link to.
function(emat_mingw_runtime_dlls out_var)
  if(CMAKE_SYSTEM_PROCESSOR STREQUAL "x86")
    set(names libgcc_s_dw2-1.dll libstdc++-6.dll libwinpthread-1.dll)
  else()
    set(names libgcc_s_seh-1.dll libstdc++-6.dll libwinpthread-1.dll)
  endif()
  set(dlls "")
  foreach(name IN LISTS names)
    execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${name}
                    OUTPUT_VARIABLE path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${path}" OR NOT EXISTS "${path}")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} knows no ${name}: the window cannot be deployed")
    endif()
    get_filename_component(path "${path}" REALPATH)
    list(APPEND dlls "${path}")
  endforeach()
  set(${out_var} "${dlls}" PARENT_SCOPE)
endfunction()

# Qt's Russian texts, from the host.
function(emat_qt_russian_translation out_var)
  find_file(EMAT_QTBASE_RU qtbase_ru.qm
            PATHS /usr/share/qt6/translations NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT EMAT_QTBASE_RU)
    message(FATAL_ERROR "No qtbase_ru.qm: install the Debian package qt6-translations-l10n")
  endif()
  set(${out_var} "${EMAT_QTBASE_RU}" PARENT_SCOPE)
endfunction()

# Copies what `target` needs to start into its output folder after each build:
# the DLLs beside it and the plugins of `platform` (windows or offscreen).
# Further Qt modules it links (Qt6::Test) may follow.
function(emat_deploy_qt target platform)
  set(modules Qt6::Core Qt6::Gui Qt6::Widgets ${ARGN})
  list(TRANSFORM modules PREPEND "$<TARGET_FILE:")
  list(TRANSFORM modules APPEND ">")
  if(platform STREQUAL "windows")
    set(platform_plugin Qt6::QWindowsIntegrationPlugin)
  else()
    set(platform_plugin Qt6::QOffscreenIntegrationPlugin)
  endif()
  emat_mingw_runtime_dlls(runtime)
  emat_qt_russian_translation(translation)
  set(folder $<TARGET_FILE_DIR:${target}>)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}/platforms ${folder}/styles ${folder}/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${modules} ${runtime} ${folder}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different $<TARGET_FILE:${platform_plugin}> ${folder}/platforms
    COMMAND ${CMAKE_COMMAND} -E copy_if_different
            $<TARGET_FILE:Qt6::QWindowsVistaStylePlugin> ${folder}/styles
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${translation} ${folder}/translations
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${PROJECT_SOURCE_DIR}/packaging/windows/qt.conf
            ${folder}
    VERBATIM)
endfunction()
