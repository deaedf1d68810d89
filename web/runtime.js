// Runtime helpers that SDL's browser audio calls and that its emscripten port would otherwise
// bring in; WebMain calls mf_page_runtime once so that they are linked.
mergeInto(LibraryManager.library, {
  mf_page_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  mf_page_runtime: function () {},
});
