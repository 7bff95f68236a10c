# The kit's translations: formkit/translations/<part>_<code>.ts, all parts of a
# language joined into Languages/Language_<code>/formkit_<code>.qm.
file(GLOB formkit_ts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/translations/*.ts)
if(formkit_ts)
  velmora_translations(formkit ${formkit_ts})
  add_dependencies(Formkit formkit_translations)
endif()
