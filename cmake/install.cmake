# Installation: the converter, its manual page and its documentation in the
# usual places. The preview program installs itself in preview.cmake.
include(GNUInstallDirs)

install(TARGETS meshcode RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${CMAKE_CURRENT_SOURCE_DIR}/meshcode.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES
          ${CMAKE_CURRENT_SOURCE_DIR}/Readme.txt
          ${CMAKE_CURRENT_SOURCE_DIR}/README.md
          ${CMAKE_CURRENT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
