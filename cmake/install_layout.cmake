# What `cmake --install` lays out. The two programs share a program folder of their own, which
# the updater writes into (updc.dat, and the guide's adrs.cfg and updc.lst beside it): on Linux
# PREFIX/lib/pelmorand, with the registry tool linked into PREFIX/bin and a man page for each;
# on Windows the prefix itself is the program folder (scripts/build-msi.sh packs it).
include(GNUInstallDirs)
if(WIN32)
  set(PELMORAND_PROGRAM_FOLDER .)
else()
  set(PELMORAND_PROGRAM_FOLDER ${CMAKE_INSTALL_LIBDIR}/pelmorand)
endif()
install(TARGETS pelmorand-updater pelmorand-reg RUNTIME DESTINATION ${PELMORAND_PROGRAM_FOLDER})
if(WIN32)
  # The package's processor, for scripts/build-msi.sh.
  if(CMAKE_SIZEOF_VOID_P EQUAL 8)
    set(PELMORAND_MSI_ARCH x64 CACHE INTERNAL "")
  else()
    set(PELMORAND_MSI_ARCH x86 CACHE INTERNAL "")
  endif()
  return()
endif()

install(FILES man/pelmorand-updater.1 man/pelmorand-reg.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# Relative, so that the link holds wherever the prefix is copied or staged (DESTDIR).
file(RELATIVE_PATH bin_to_folder /${CMAKE_INSTALL_BINDIR} /${PELMORAND_PROGRAM_FOLDER})
install(CODE "
  set(bin \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
  file(MAKE_DIRECTORY \"\${bin}\")
  file(CREATE_LINK \"${bin_to_folder}/pelmorand-reg\" \"\${bin}/pelmorand-reg\" SYMBOLIC)
  message(STATUS \"Installing: \${bin}/pelmorand-reg -> ${bin_to_folder}/pelmorand-reg\")")
