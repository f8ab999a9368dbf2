# Installation: programs in bin/ (stripped), their checksum files in
# lib/belegix/, the distribution files in share/belegix/ (where both
# programs look for them, ../share/belegix/ from the program), the manual
# and the catalogue as UTF-8 in share/doc/belegix/, the German manual pages
# as the default ones and under de/; and the Debian package made from that
# layout.
include(GNUInstallDirs)

# Tools built beside the programs that users run.
set(BELEGIX_USER_TOOLS belegix-daten belegix-pdf)
set(BELEGIX_MAN_PAGES belegix start belegix-daten belegix-pdf)
# The project's address, for the package and its changelog.
set(BELEGIX_MAINTAINER "BELEGIX-Projekt <entwicklung@belegix.example>")

set(installed_programs belegix start)
foreach(tool IN LISTS BELEGIX_USER_TOOLS)
  if(TARGET ${tool})
    list(APPEND installed_programs ${tool})
  endif()
endforeach()
install(TARGETS ${installed_programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Installed programs carry no symbols; the checksum files are made from
# the programs as installed, after stripping, since installing may change
# a program file (its run path, for one).
set(installed_bin "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
foreach(program IN LISTS installed_programs)
  install(CODE "
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"${installed_bin}/${program}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"${program} not stripped\")
    endif()")
endforeach()
install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/belegix\")")
foreach(program belegix start)
  install(CODE "
    set(checksum \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/lib/belegix/${program}.chk\")
    execute_process(COMMAND \"$<TARGET_FILE:program_checksum>\" \"${installed_bin}/${program}\"
                    OUTPUT_FILE \"\${checksum}\" RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR \"no checksum for ${program}\")
    endif()
    message(STATUS \"Checksum: \${checksum}\")")
endforeach()

install(FILES
  dist/FORM.CON dist/FORMNAM.DAT dist/RECHN1.DAT dist/RECHN1.TXT dist/RECHN1.ERE dist/BEISP2.DAT dist/BEISP2.TXT
  dist/BATCH dist/Anleitg.txt dist/KATALOG.txt
  DESTINATION ${CMAKE_INSTALL_DATADIR}/belegix)
# The installed start links the installed program instead of copying it:
# its script runs belegix from PATH.
install(PROGRAMS packaging/belegix.sh DESTINATION ${CMAKE_INSTALL_DATADIR}/belegix)

# Made at build time from the sources, so no second copy is kept: the
# manual and the catalogue for reading, the compressed manual pages and
# changelog (gzip -n: no name or time stamp, the same bytes on every build).
set(generated ${PROJECT_BINARY_DIR}/packaging)
set(generated_files)
foreach(pair "Anleitg.txt;Anleitung.txt" "KATALOG.txt;Katalog.txt")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${generated}/${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND make_text_utf8 ${PROJECT_SOURCE_DIR}/dist/${source} ${generated}/${target}
    DEPENDS make_text_utf8 ${PROJECT_SOURCE_DIR}/dist/${source}
    VERBATIM)
  list(APPEND generated_files ${generated}/${target})
endforeach()
function(belegix_gzip source target)
  add_custom_command(OUTPUT ${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${generated}
    COMMAND sh -c "gzip -9n -c \"$1\" > \"$2\"" sh ${source} ${target}
    DEPENDS ${source}
    VERBATIM)
endfunction()
belegix_gzip(${PROJECT_SOURCE_DIR}/packaging/changelog ${generated}/changelog.gz)
list(APPEND generated_files ${generated}/changelog.gz)
set(man_pages)
foreach(page IN LISTS BELEGIX_MAN_PAGES)
  belegix_gzip(${PROJECT_SOURCE_DIR}/man/${page}.1 ${generated}/${page}.1.gz)
  list(APPEND man_pages ${generated}/${page}.1.gz)
endforeach()
add_custom_target(packaging_files ALL DEPENDS ${generated_files} ${man_pages})

install(FILES ${generated}/Anleitung.txt ${generated}/Katalog.txt ${generated}/changelog.gz
              packaging/copyright
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
# German pages are the only ones: the default place makes "man belegix"
# work in every locale, de/ keeps them where German readers look.
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/de/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME belegix)
set(CPACK_PACKAGE_VENDOR "BELEGIX-Projekt")
set(CPACK_PACKAGE_CONTACT "${BELEGIX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${BELEGIX_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Formulare entwerfen, ausfüllen und drucken (Textterminal)
BELEGIX ist ein deutschsprachiges Formularprogramm für ein Textterminal
von 80 × 25 Zeichen. Formulare werden auf dem Bildschirm entworfen (Text,
Liniengrafik, Eingabefelder und Druckersteuerzeichen), ausgefüllt, unter
einem Namen als Datensätze abgelegt und gedruckt: nur die Eintragungen
auf ein vorgedrucktes Formular oder der ganze Entwurf auf leeres Papier,
auf einen Nadel- oder Typenraddrucker oder als PDF.
.
Das Paket enthält das Programm belegix, start (Anleitung und Katalog
drucken, Formulare und Beispiele für einen Benutzer einrichten),
belegix-daten (Datensätze als CSV ein- und ausgeben, Sammeldruck) und
belegix-pdf (Druckerdateien als PDF oder PNG).")
# Libraries as dpkg-shlibdeps finds them; fonts and the colour profile
# are read at run time.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, icc-profiles-free")
include(CPack)
