# Merges the template into each language's catalogue (po/CMakeLists.txt: update-po).
foreach(lang ${LANGUAGES})
  if(EXISTS ${DIR}/${lang}.po)
    execute_process(COMMAND ${MSGMERGE} --quiet --update --backup=none --no-wrap ${DIR}/${lang}.po ${POT}
      RESULT_VARIABLE rc)
  else()
    execute_process(COMMAND msginit --no-translator --no-wrap --locale=${lang}.UTF-8 --input=${POT}
      --output-file=${DIR}/${lang}.po RESULT_VARIABLE rc)
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "cannot bring ${lang}.po up to date")
  endif()
endforeach()
