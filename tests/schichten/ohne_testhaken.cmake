# Fails when a program holds a symbol of the test library: the headless
# console or a seam that can fail calls, end the process or collect
# printer bytes.  cmake -DPROGRAMME="a;b" -DNM=nm -P ohne_testhaken.cmake
foreach(programm ${PROGRAMME})
  execute_process(COMMAND ${NM} -C ${programm} OUTPUT_VARIABLE symbole RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm ${programm} ging nicht (${rc})")
  endif()
  foreach(name KOPFLOS SYSTEMAUFRUF_STOEREN ENDE_WIRFT DRUCKER_TESTPUFFER ALLES_ZURUECKSETZEN)
    string(FIND "${symbole}" "${name}" stelle)
    if(NOT stelle EQUAL -1)
      message(FATAL_ERROR "${programm} enthält ${name}")
    endif()
  endforeach()
endforeach()
