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
  # Appended through a new file renamed over the old one: a record that a
  # root install left behind does not stop a later install as the user.
  set(liste \"${CMAKE_BINARY_DIR}/install_ordner.txt\")
  set(alt)
  if(EXISTS \"\${liste}\")
    file(STRINGS \"\${liste}\" alt)
  endif()
  list(APPEND alt \${kostilo_neue_ordner})
  list(REMOVE_DUPLICATES alt)
  list(JOIN alt \"\\n\" zeilen)
  file(WRITE \"\${liste}.neu\" \"\${zeilen}\\n\")
  file(RENAME \"\${liste}.neu\" \"\${liste}\")
endif()
")
