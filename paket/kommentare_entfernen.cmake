# Run by CPack after it has installed the package's files into its staging
# folder: takes the .comment section (the compilers' version strings) out
# of every ELF file there, as Debian's own packaging does.
file(GLOB_RECURSE dateien LIST_DIRECTORIES false "${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*")
foreach(datei IN LISTS dateien)
  if(IS_SYMLINK "${datei}")
    continue()
  endif()
  file(READ "${datei}" kopf LIMIT 4 HEX)
  if(kopf STREQUAL "7f454c46")
    execute_process(COMMAND "${CPACK_KOSTILO_OBJCOPY}" --remove-section=.comment "${datei}"
                    RESULT_VARIABLE ergebnis)
    if(NOT ergebnis EQUAL 0)
      message(FATAL_ERROR "objcopy --remove-section=.comment ${datei}: ${ergebnis}")
    endif()
  endif()
endforeach()
