# Install rules and the Debian package (scripts/package builds it).
#
#   <prefix>/bin/orvex-host
#   <prefix>/lib/<arch>/orvex-telemarketing/libtelemarketing.so
#   <prefix>/share/orvex-telemarketing/{VERSION, db/, scripts/erpdb}
#
# Qt's own Portuguese texts come from the system's Qt translations
# (qt6-translations-l10n), which the package depends on.
install(TARGETS orvex-host RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS telemarketing LIBRARY DESTINATION ${ORVEX_MODULE_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/VERSION DESTINATION ${ORVEX_SHARE_INSTALL_DIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/db DESTINATION ${ORVEX_SHARE_INSTALL_DIR})
install(PROGRAMS ${PROJECT_SOURCE_DIR}/scripts/erpdb DESTINATION ${ORVEX_SHARE_INSTALL_DIR}/scripts)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME orvex-telemarketing)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Orvex")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Orvex ERP telemarketing desk: the loadable module, its host and its database install")
set(CPACK_PACKAGE_DESCRIPTION "The telemarketing (inside-sales) desk of the Orvex ERP: libtelemarketing.so, \
the orvex-host program that opens it, and the database files with scripts/erpdb to install the \
module into an existing ERP database.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvex <suporte@orvex.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The shared libraries (Qt 6, libpq, ...) are found by
# dpkg-shlibdeps from what the binaries link; what is loaded at run time or
# called by scripts is named here, and libcurl (the payment gateway client);
# Qt WebEngine's helper process (libqt6webenginecore6-bin) is started by the
# tax registry window's browser.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libcurl4, qt6-qpa-plugins, qt6-translations-l10n, fonts-dejavu-core, postgresql-client, libqt6webenginecore6-bin")
include(CPack)
