# Read by CPack once per generator: the archive packs the per-user layout, the Debian
# package the system one (see Packaging.cmake).
if(CPACK_GENERATOR STREQUAL "TGZ")
    set(CPACK_COMPONENTS_ALL archive)
    set(CPACK_PACKAGING_INSTALL_PREFIX "/")
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY ON) # one folder, named like the archive
elseif(CPACK_GENERATOR STREQUAL "DEB")
    set(CPACK_COMPONENTS_ALL system)
    set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
    set(CPACK_COMPONENT_INCLUDE_TOPLEVEL_DIRECTORY OFF)
endif()
