# Installation: programs in bin/, the distribution files in share/belegix/
# (where both programs look for them, ../share/belegix/ from the program),
# German manual pages; and the Debian package made from that layout.
include(GNUInstallDirs)

# Tools built beside the programs that users run.
set(BELEGIX_USER_TOOLS belegix-daten belegix-pdf)

set(installed_programs belegix start)
foreach(tool IN LISTS BELEGIX_USER_TOOLS)
  if(TARGET ${tool})
    list(APPEND installed_programs ${tool})
  endif()
endforeach()
install(TARGETS ${installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# The checksum files are made from the installed programs, since installing
# may change a program file (its run path, for one).
foreach(program belegix start)
  install(CODE "
    set(program \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\")
    execute_process(COMMAND \"$<TARGET_FILE:program_checksum>\" \"\${program}\"
                    OUTPUT_FILE \"\${program}.chk\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"no checksum for \${program}\")
    endif()
    message(STATUS \"Checksum: \${program}.chk\")")
endforeach()

install(FILES
  dist/FORM.CON dist/FORMNAM.DAT dist/RECHN1.DAT dist/RECHN1.TXT dist/BEISP2.DAT dist/BEISP2.TXT
  dist/BATCH dist/Anleitg.txt dist/KATALOG.txt
  DESTINATION ${CMAKE_INSTALL_DATADIR}/belegix)
install(PROGRAMS dist/belegix.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/belegix)
install(FILES man/belegix.1 man/start.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME belegix)
set(CPACK_PACKAGE_VENDOR "BELEGIX")
set(CPACK_PACKAGE_CONTACT "BELEGIX <belegix@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Formulare entwerfen, ausfuellen und drucken (Textterminal)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6, ncurses-base, libcairo2, libpng16-16, libfontconfig1, fonts-dejavu-core")
include(CPack)
