# cmake -DVOICE_DIR=<dir with IDW_*.wav> -DOUTPUT=<file.cpp> -P GenerateVoiceSource.cmake
# Writes the sample images as byte arrays and the table VoiceSamples() returns,
# sorted by name.
file(GLOB wavs ${VOICE_DIR}/IDW_*.wav)
list(SORT wavs)
set(arrays "")
set(rows "")
foreach(wav IN LISTS wavs)
    get_filename_component(name ${wav} NAME_WE)
    file(READ ${wav} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND arrays "alignas(4) const uint8_t k${name}[] = {${bytes}};\n")
    string(APPEND rows "    {\"${name}\", k${name}, sizeof(k${name})},\n")
endforeach()
file(WRITE ${OUTPUT}
"// Generated from resources/voice/IDW_*.wav by GenerateVoiceSource.cmake. Do not edit.
#include <cstdint>
#include <iterator>

#include \"speech/VoiceSample.h\"

namespace {
${arrays}}  // namespace

extern const VoiceSample kEmbeddedVoiceSamples[] = {
${rows}};
static_assert(std::size(kEmbeddedVoiceSamples) == VOICE_SAMPLE_COUNT,
              \"resources/voice must hold every voice sample\");
")
