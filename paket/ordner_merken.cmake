# The folders that "cmake --install" creates, recorded before anything is
# installed: each missing folder on the way to an install destination is
# appended to install_ordner.txt in the build tree (beside CMake's
# install_manifest.txt, which lists files only), so that
# "./bauen.sh uninstall" removes them again when they are empty, and never
# a folder that was there before.  The destinations are listed at the end
# of paket.cmake (KOSTILO_INSTALL_ZIELE); this must be the first install
# rule.
install(CODE "include(\"${CMAKE_BINARY_DIR}/install_ziele.cmake\")
set(kostilo_neue_ordner)
foreach(ziel IN LISTS KOSTILO_INSTALL_ZIELE)
  if(NOT IS_ABSOLUTE \"\${ziel}\")
    set(ziel \"\${CMAKE_INSTALL_PREFIX}/\${ziel}\")
  endif()
  set(ordner \"\$ENV{DESTDIR}\${ziel}\")
  while(NOT EXISTS \"\${ordner}\")
    list(APPEND kostilo_neue_ordner \"\${ordner}\")
    get_filename_component(ordner \"\${ordner}\" DIRECTORY)
  endwhile()
endforeach()
if(kostilo_neue_ordner)
  list(REMOVE_DUPLICATES kostilo_neue_ordner)
  list(JOIN kostilo_neue_ordner \"\\n\" zeilen)
  file(APPEND \"${CMAKE_BINARY_DIR}/install_ordner.txt\" \"\${zeilen}\\n\")
endif()
")
