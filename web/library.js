// Runtime helpers that SDL's audio for the page calls from its inline JavaScript, which the
// linker cannot see: the backend names this function so that they come along.
mergeInto(LibraryManager.library, {
  wopple_keep_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  wopple_keep_audio_helpers: function() {},
});
