# Wraps the worker's script IN into the function FUNCTION in OUT: the page starts a worker from the function's
# source.
file(READ ${IN} script)
file(WRITE ${OUT} "// The core as WebAssembly, and the worker that runs it. Built from src/ and web/; do not edit.\n"
     "function ${FUNCTION}() {\n${script}\n}\n")
