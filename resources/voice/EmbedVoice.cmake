# Embeds resources/voice/IDW_*.wav into murmo_speech as byte arrays with a name table,
# so the program needs no file at run time. The source is regenerated whenever a
# sample or the generator changes.
file(GLOB MURMO_VOICE_WAVS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/IDW_*.wav)
set(MURMO_VOICE_SOURCE ${CMAKE_BINARY_DIR}/resources/voice/VoiceSampleData.cpp)
add_custom_command(
    OUTPUT ${MURMO_VOICE_SOURCE}
    COMMAND ${CMAKE_COMMAND} -DVOICE_DIR=${CMAKE_CURRENT_LIST_DIR} -DOUTPUT=${MURMO_VOICE_SOURCE}
            -P ${CMAKE_CURRENT_LIST_DIR}/GenerateVoiceSource.cmake
    DEPENDS ${MURMO_VOICE_WAVS} ${CMAKE_CURRENT_LIST_DIR}/GenerateVoiceSource.cmake
    COMMENT "Embedding the voice samples"
    VERBATIM)
target_sources(murmo_speech PRIVATE ${MURMO_VOICE_SOURCE})
