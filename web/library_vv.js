// The one import that hands control to the page: the machine's stack is unwound
// (Asyncify) and page.js rewinds it on its next animation frame through Module.vvResume.
mergeInto(LibraryManager.library, {
  vv_web_wait__sig: 'v',
  vv_web_wait: function() {
    Asyncify.handleSleep(function(wakeUp) { Module.vvResume = wakeUp; });
  },
});
