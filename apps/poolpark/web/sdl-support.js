// SDL2 built from Debian's sources (not from Emscripten's own port) calls these helpers from its
// JavaScript; a function that depends on them brings them into the page.
mergeInto(LibraryManager.library, {
  poolpark_web_sdl_support__deps: ['$autoResumeAudioContext', '$dynCall'],
  poolpark_web_sdl_support: function() {},
});
