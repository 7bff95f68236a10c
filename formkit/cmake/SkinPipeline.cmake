# Skin tree of the application directory, built from our own sources:
#
#   resources/palette/<Skin>.palette      one palette per skin (the skins that ship)
#   resources/skins/<area>/.../<name>.svg  art, rendered once per skin into
#                                          bin/Skin/<Skin>/<area>/.../<name>.png
#   Modifiers between name and ".svg" (any order):
#     .<Skin>   only for that skin (replaces the common file of the same name)
#     .keep     copied as SVG (palette applied) instead of rendered
#     .gif      animated GIF, frames from data-frames/data-delay and @angle@/@frame@
#     .WxH      render at that size instead of the SVG's own
#   resources/qss/<path>/<sheet>/<NN-part>[.<Skin>].qss
#                                          fragments joined in name order into
#                                          bin/Skin/<Skin>/<path>/<sheet>
#   resources/fixed/<path>/<name>.svg      art that the program reads from one
#                                          fixed place whatever the skin: rendered
#                                          to bin/Skin/<path>/<name>.png with the
#                                          palette of the skin named in <path>
#                                          (else the first skin's)
# Colours are written as @name@ and taken from the skin's palette.

add_executable(skinforge
  tools/skinforge/main.cpp tools/skinforge/GifWriter.cpp tools/skinforge/SkinPalette.cpp)
set_target_properties(skinforge PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tools)
target_link_libraries(skinforge PRIVATE Qt5::Gui Qt5::Svg)
velmora_build_tool(skinforge)

set(VELMORA_RESOURCES ${CMAKE_SOURCE_DIR}/resources)
file(GLOB skin_palettes CONFIGURE_DEPENDS ${VELMORA_RESOURCES}/palette/*.palette)
set(skin_names)
foreach(pal ${skin_palettes})
  get_filename_component(skin ${pal} NAME_WE)
  list(APPEND skin_names ${skin})
  set(palette_${skin} ${pal})
endforeach()

set(skin_outputs)

# Art: common files first, skin-only files afterwards so they take the slot.
file(GLOB_RECURSE skin_art CONFIGURE_DEPENDS RELATIVE ${VELMORA_RESOURCES}/skins
  ${VELMORA_RESOURCES}/skins/*.svg)
set(art_slots)
foreach(pass common only)
  foreach(rel ${skin_art})
    get_filename_component(dir ${rel} DIRECTORY)
    get_filename_component(file ${rel} NAME)
    string(REGEX REPLACE "\\.svg$" "" stem ${file})
    string(REPLACE "." ";" parts ${stem})
    list(POP_FRONT parts base)
    set(mode png)
    set(ext png)
    set(size_args)
    set(only_skin)
    foreach(mod ${parts})
      if(mod STREQUAL "keep")
        set(mode svg)
        set(ext svg)
      elseif(mod STREQUAL "gif")
        set(mode gif)
        set(ext gif)
      elseif(mod MATCHES "^[0-9]+x[0-9]+$")
        set(size_args --size ${mod})
      elseif(mod IN_LIST skin_names)
        set(only_skin ${mod})
      else()
        message(FATAL_ERROR "resources/skins/${rel}: unknown modifier '${mod}'")
      endif()
    endforeach()
    if((pass STREQUAL "common" AND only_skin) OR (pass STREQUAL "only" AND NOT only_skin))
      continue()
    endif()
    foreach(skin ${skin_names})
      if(only_skin AND NOT only_skin STREQUAL skin)
        continue()
      endif()
      if(dir)
        set(outrel ${dir}/${base}.${ext})
      else()
        set(outrel ${base}.${ext})
      endif()
      string(MAKE_C_IDENTIFIER "${skin}/${outrel}" slot)
      if(NOT DEFINED art_${slot})
        list(APPEND art_slots ${slot})
      endif()
      set(art_${slot} "${skin};${outrel};${mode};${rel};${size_args}")
    endforeach()
  endforeach()
endforeach()

# The tool renders a batch of files per run (a start of the tool costs more than
# a picture): the art of one skin and one top folder, in chunks small enough to
# keep the build parallel and a change's rebuild short.
set(skin_batch_size 40)
set(skin_batches)
# skin_batch_add(<batch> <output> <depends> <job words...>): one job of a batch.
macro(skin_batch_add batch out depends)
  if(NOT DEFINED skin_batch_${batch})
    set(skin_batch_${batch} "")
    list(APPEND skin_batches ${batch})
  endif()
  set(job_words ${ARGN})
  list(JOIN job_words "\t" job_line)
  string(APPEND skin_batch_${batch} "${job_line}\n")
  list(APPEND skin_batch_${batch}_outputs ${out})
  list(APPEND skin_batch_${batch}_depends ${depends})
endmacro()

foreach(slot ${art_slots})
  set(job ${art_${slot}})
  list(POP_FRONT job skin outrel mode rel)
  set(out ${VELMORA_APP_DIR}/Skin/${skin}/${outrel})
  set(area top)
  if(outrel MATCHES "^([^/]+)/")
    set(area ${CMAKE_MATCH_1})
  endif()
  string(MAKE_C_IDENTIFIER "${skin}_${area}" group)
  if(NOT DEFINED art_count_${group})
    set(art_count_${group} 0)
  endif()
  math(EXPR chunk "${art_count_${group}} / ${skin_batch_size}")
  math(EXPR art_count_${group} "${art_count_${group}} + 1")
  skin_batch_add(${group}_${chunk} ${out} "${VELMORA_RESOURCES}/skins/${rel};${palette_${skin}}"
    ${mode} --palette ${palette_${skin}} ${job} ${VELMORA_RESOURCES}/skins/${rel} ${out})
endforeach()

# Fixed-place art: one picture, with the palette of the skin its path names.
file(GLOB_RECURSE fixed_art CONFIGURE_DEPENDS RELATIVE ${VELMORA_RESOURCES}/fixed
  ${VELMORA_RESOURCES}/fixed/*.svg)
foreach(rel ${fixed_art})
  list(GET skin_names 0 fixed_skin)
  string(REPLACE "/" ";" components ${rel})
  foreach(component ${components})
    if(component IN_LIST skin_names)
      set(fixed_skin ${component})
    endif()
  endforeach()
  string(REGEX REPLACE "\\.svg$" ".png" outrel ${rel})
  set(out ${VELMORA_APP_DIR}/Skin/${outrel})
  get_filename_component(outdir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND skinforge png --palette ${palette_${fixed_skin}} ${VELMORA_RESOURCES}/fixed/${rel} ${out}
    DEPENDS skinforge ${VELMORA_RESOURCES}/fixed/${rel} ${palette_${fixed_skin}}
    COMMENT "Skin (fixed): ${outrel}" VERBATIM)
  list(APPEND skin_outputs ${out})
endforeach()

# Style sheets: one output per folder of fragments.
file(GLOB_RECURSE qss_fragments CONFIGURE_DEPENDS RELATIVE ${VELMORA_RESOURCES}/qss
  ${VELMORA_RESOURCES}/qss/*.qss)
list(SORT qss_fragments)
set(qss_sheets)
foreach(rel ${qss_fragments})
  get_filename_component(sheet ${rel} DIRECTORY)
  list(APPEND qss_sheets ${sheet})
endforeach()
list(REMOVE_DUPLICATES qss_sheets)
foreach(sheet ${qss_sheets})
  foreach(skin ${skin_names})
    set(inputs)
    foreach(rel ${qss_fragments})
      get_filename_component(dir ${rel} DIRECTORY)
      if(NOT dir STREQUAL sheet)
        continue()
      endif()
      get_filename_component(file ${rel} NAME)
      string(REGEX REPLACE "\\.qss$" "" stem ${file})
      string(REGEX MATCH "[^.]+$" last ${stem})
      if(NOT stem STREQUAL last AND last IN_LIST skin_names AND NOT last STREQUAL skin)
        continue()
      endif()
      list(APPEND inputs ${VELMORA_RESOURCES}/qss/${rel})
    endforeach()
    if(NOT inputs)
      continue()
    endif()
    set(out ${VELMORA_APP_DIR}/Skin/${skin}/${sheet})
    skin_batch_add(${skin}_qss ${out} "${inputs};${palette_${skin}}"
      qss --palette ${palette_${skin}} ${out} ${inputs})
  endforeach()
endforeach()

foreach(batch ${skin_batches})
  set(jobs ${CMAKE_CURRENT_BINARY_DIR}/skin_jobs/${batch}.txt)
  # Written only when it changed: an unchanged list rebuilds nothing.
  file(GENERATE OUTPUT ${jobs} CONTENT "${skin_batch_${batch}}")
  list(LENGTH skin_batch_${batch}_outputs count)
  list(REMOVE_DUPLICATES skin_batch_${batch}_depends)
  add_custom_command(OUTPUT ${skin_batch_${batch}_outputs}
    COMMAND skinforge batch ${jobs}
    DEPENDS skinforge ${jobs} ${skin_batch_${batch}_depends}
    COMMENT "Skin ${batch}: ${count} files" VERBATIM)
  list(APPEND skin_outputs ${skin_batch_${batch}_outputs})
endforeach()

add_custom_target(formkit_skins ALL DEPENDS ${skin_outputs})
add_dependencies(Formkit formkit_skins)
set(VELMORA_SKINS ${skin_names} PARENT_SCOPE)
