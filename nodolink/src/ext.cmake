# Video-platform devices and the online device search of the device-manager
# module: a static library linked into Nodolink, and straight into its unit
# tests. Sources of the module it calls back into (log, text conversion,
# decoder abilities) are linked by whoever links this library.
if(NOT TARGET nodolink_ext)
  add_library(nodolink_ext STATIC
    ${CMAKE_CURRENT_LIST_DIR}/plat/PlatDevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plat/PlatOrgTree.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plat/PlatDeviceType.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plat/PlatNotice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/plat/PlatTiming.cpp
    ${CMAKE_CURRENT_LIST_DIR}/search/SearchDevice.cpp
    ${CMAKE_CURRENT_LIST_DIR}/search/SearchRecords.cpp
    ${CMAKE_CURRENT_LIST_DIR}/search/LocalPort.cpp)
  target_include_directories(nodolink_ext PUBLIC ${CMAKE_CURRENT_LIST_DIR})
  target_link_libraries(nodolink_ext PUBLIC services_devicemgr zeksdk vqnetsdk Toolgrain Threads::Threads)
  set_target_properties(nodolink_ext PROPERTIES
    POSITION_INDEPENDENT_CODE ON
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    AUTOMOC OFF AUTOUIC OFF AUTORCC OFF)
  # Linked into a module: no unique symbols the dynamic linker could merge.
  target_compile_options(nodolink_ext PRIVATE -fno-gnu-unique)
endif()
