# Writes OUT, the Spanish edition's web app manifest: IN with the Spanish name and description,
# so the two manifests differ only in what the Spanish edition calls itself.
cmake_minimum_required(VERSION 3.25)
file(READ "${IN}" manifest)
string(JSON manifest SET "${manifest}" name "\"Selvarine\"")
string(JSON manifest SET "${manifest}" short_name "\"Selvarine\"")
string(JSON manifest SET "${manifest}" description "\"Una lectura de tarot en una mesa a la luz de las velas.\"")
string(JSON manifest SET "${manifest}" lang "\"es\"")
file(WRITE "${OUT}" "${manifest}\n")
