// The program's JavaScript: runtime helpers that SDL's audio for the page calls from its
// inline JavaScript, which the linker cannot see (the backend names the function so that they
// come along), the page's side of what the game says, and the browser's wishes it starts with.
mergeInto(LibraryManager.library, {
  wopple_keep_audio_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  wopple_keep_audio_helpers: function() {},
  // A line the game says (shell/speech.cpp), as a paragraph of the page's live region for
  // screen readers; the last lines are kept.
  wopple_say_in_page: function(line) {
    var region = document.getElementById('spoken');
    if (!region) return;
    var p = document.createElement('p');
    p.textContent = UTF8ToString(line);
    region.appendChild(p);
    while (region.childNodes.length > 20) region.removeChild(region.firstChild);
  },
  // What the player asked of every page in the browser or the system: 1 more contrast, 2 less
  // motion (shell/pagefiles.cpp takes them as a first start's defaults).
  wopple_page_prefers: function() {
    var wants = function(query) { return typeof matchMedia === 'function' && matchMedia(query).matches; };
    return (wants('(prefers-contrast: more)') ? 1 : 0) | (wants('(prefers-reduced-motion: reduce)') ? 2 : 0);
  },
});
