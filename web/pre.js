// Runs before the program starts. The stored files (options, the saved game, statistics)
// live under /libsdl, SDL's folder for them in a page: it is kept in the browser's
// IndexedDB, read back before main and written after every save.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/libsdl');
  FS.mount(IDBFS, {}, '/libsdl');
  addRunDependency('qel-store');
  FS.syncfs(true, function (error) {
    if (error) console.warn('qel: the stored files could not be read back: ' + error);
    removeRunDependency('qel-store');
  });
});

// Writes wait for the one before them, so that the last save always reaches the store.
(function () {
  var writing = false, again = false;
  function write() {
    writing = true;
    again = false;
    FS.syncfs(false, function (error) {
      writing = false;
      if (error) console.warn('qel: the stored files could not be kept: ' + error);
      if (again) write();
      else if (Module.qelStoreWritten) Module.qelStoreWritten();
    });
  }
  Module.qelStoreChanged = function () {
    if (writing) again = true;
    else write();
  };
})();

// Browsers let a page's sound start only in answer to the player, and count a finger's tap
// when it ends: SDL's own wake-up listens once, to the start of a touch, where the browser
// refuses it, and then never again. This one answers every tap, click and key for as long as
// the sound is asleep (a phone also puts it to sleep when the page was in the background).
(function () {
  function wake() {
    var context = Module.SDL2 && Module.SDL2.audioContext;
    if (context && context.state === 'suspended') context.resume();
  }
  ['touchend', 'pointerup', 'mousedown', 'keydown'].forEach(function (name) {
    document.addEventListener(name, wake, true);
  });
})();
