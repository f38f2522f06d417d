// The page's side of the game: the command line from the address, the save folders kept in IndexedDB.
// (Sound starts on the first touch through SDL2 and Emscripten's autoResumeAudioContext.)
var Module = typeof Module !== 'undefined' ? Module : {};

// Options the address may set: ?autoplay=1&seed=1 is --autoplay 1 --seed 1. Others are ignored.
Module.arguments = (function () {
  var allowed = ['autoplay', 'autoplay-give-up', 'seed', 'speed', 'stage', 'army', 'log-level', 'frames'];
  var args = [];
  var query = new URLSearchParams(window.location.search);
  allowed.forEach(function (name) {
    var value = query.get(name);
    if (value !== null && value !== '') args.push('--' + name, value);
  });
  return args;
})();

// The save, the preferences and the settings live under the home folder, which is kept in IndexedDB.
// It is read in before the game starts; the game writes it back at every save point.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  var home = '/home/web_user';
  FS.mkdirTree(home);
  FS.mount(IDBFS, {}, home);
  addRunDependency('fortmerge-home');
  FS.syncfs(true, function (err) {
    if (err) console.error('storage: the saved game could not be read from IndexedDB: ' + err);
    removeRunDependency('fortmerge-home');
  });
});

// Writes the home folder back to IndexedDB; writes asked for while one runs are joined into one more.
Module.fortmergeFlush = (function () {
  var running = false, again = false;
  function run() {
    running = true;
    FS.syncfs(false, function (err) {
      if (err) console.error('storage: the save could not be written to IndexedDB: ' + err);
      running = false;
      if (again) { again = false; run(); }
    });
  }
  return function () { if (running) again = true; else run(); };
})();

// When the first frame was drawn, counted from the start of the page's navigation.
Module.postMainLoop = (function () {
  var told = false;
  return function () {
    if (told) return;
    told = true;
    console.log('page: first frame after ' + Math.round(performance.now()) + ' ms');
  };
})();
