// The page's side of the program: its files, its lasting storage and its sound.
//   /wopple  the program's folder: pictures come built in, sounds, songs, rules and fonts
//            from the page's data (read only, so the settings go to the user's folder)
//   /save    the user's folder, kept in the browser's storage (IndexedDB) across reloads:
//            the settings (wopple/WOPPLE.INI) and the saved games
Module.preRun = Module.preRun || [];
Module.woppleSync = { pending: false, running: false, count: 0, error: null };

Module.preRun.push(function() {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  ENV.HOME = '/save';
  ENV.XDG_CONFIG_HOME = '/save';
  // The songs come rendered: the mixer needs no soundfont.
  ENV.SDL_SOUNDFONTS = '/wopple/no-soundfont';
  addRunDependency('wopple-storage');
  FS.syncfs(true, function(err) {
    if (err) console.warn('Wopple?: the saved files could not be read back: ' + err);
    removeRunDependency('wopple-storage');
  });

  // Every change to the user's folder is written to the browser's storage soon after.
  var sync = Module.woppleSync;
  var flush = function() {
    sync.pending = false;
    sync.running = true;
    FS.syncfs(false, function(err) {
      sync.running = false;
      sync.error = err ? String(err) : null;
      if (err) console.warn('Wopple?: could not keep the saved files: ' + err);
      sync.count++;
      if (sync.pending) schedule();
    });
  };
  var schedule = function() {
    if (sync.pending) return;
    sync.pending = true;
    if (!sync.running) setTimeout(flush, 50);
  };
  var inSave = function(path) { return typeof path === 'string' && path.indexOf('/save/') === 0; };
  var close = FS.close;
  FS.close = function(stream) {
    var wrote = stream && (stream.flags & 3) !== 0 && inSave(stream.path);
    var r = close.apply(this, arguments);
    if (wrote) schedule();
    return r;
  };
  ['rename', 'unlink', 'mkdir', 'rmdir'].forEach(function(name) {
    var f = FS[name];
    FS[name] = function(path) {
      var r = f.apply(this, arguments);
      if (inSave(FS.cwd() + '/') && typeof path === 'string' && path[0] !== '/' || inSave(path)) schedule();
      return r;
    };
  });
});

Module.onRuntimeInitialized = function() {
  // The program finds its folder through its own path, as on the desktop.
  try { FS.symlink('/wopple/wopple', '/proc/self/exe'); } catch (e) {}
  FS.chmod('/wopple', 0x16d);  // 0555
  try { FS.mkdir('/save/wopple'); } catch (e) {}
  FS.chdir('/save');
};

// Browsers start sound only after the player's first click or key.
(function() {
  var resume = function() {
    var ctx = Module.SDL2 && Module.SDL2.audioContext;
    if (ctx && ctx.state === 'suspended') ctx.resume();
  };
  ['mousedown', 'keydown', 'touchstart'].forEach(function(type) {
    window.addEventListener(type, resume, true);
  });
})();
