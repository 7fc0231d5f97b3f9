# Writes the demo update folder: the files in the order they are given, and update.manifest listing
# each with its size and SHA-256. Run with -DSOURCE=<dir> -DOUT=<dir> -DFOLDER=<server folder>
# -DFILES=<names separated by ;>.
file(MAKE_DIRECTORY ${OUT})
set(manifest "QuendaUpdate 1\nFolder ${FOLDER}\n")
foreach(name ${FILES})
  file(COPY ${SOURCE}/${name} DESTINATION ${OUT})
  file(SIZE ${SOURCE}/${name} size)
  file(SHA256 ${SOURCE}/${name} hash)
  string(APPEND manifest "File ${size} ${hash} ${name}\n")
endforeach()
file(WRITE ${OUT}/update.manifest "${manifest}")
