// The one import that hands control to the page for some milliseconds: the machine's stack
// is unwound (Asyncify), and page.js rewinds it through Module.vvResume when its timer fires.
mergeInto(LibraryManager.library, {
  vv_web_wait__sig: 'vd',
  vv_web_wait: function(ms) {
    Asyncify.handleSleep(function(wakeUp) {
      Module.vvResume = wakeUp;
      Module.vvSleep(ms);
    });
  },
});
