# A bake over a picture an interrupted run left empty: the level still loads and
# its picture is painted. Run with -DBAKE=<tool> -DASSETS=<assets>
# -DGENERATED=<generated resources> -DWORK=<scratch folder>.
file(REMOVE_RECURSE "${WORK}")
file(COPY "${GENERATED}/" DESTINATION "${WORK}")
file(WRITE "${WORK}/UI/Maps/Level3.png" "")
execute_process(COMMAND "${BAKE}" "${ASSETS}" "${WORK}" Level3 RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the bake failed over an empty picture (status ${rc})")
endif()
file(READ "${WORK}/UI/Maps/Level3.png" head LIMIT 4 HEX)
file(SIZE "${WORK}/UI/Maps/Level3.png" size)
if(NOT head STREQUAL "89504e47" OR size LESS 1000)
  message(FATAL_ERROR "no painted picture: starts ${head}, ${size} bytes")
endif()
file(REMOVE_RECURSE "${WORK}")
