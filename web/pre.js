// The page's side of the program: its files, its lasting storage and its sound.
//   /wopple  the program's folder: pictures come built in, sounds, songs, rules and fonts
//            from the page's data (read only, so the settings go to the user's folder)
//   /save    the user's folder, kept in the browser's storage (IndexedDB) across reloads:
//            the settings (wopple/WOPPLE.INI) and the saved games
Module.preRun = Module.preRun || [];

// …/#replay=CODE opens the game a code holds in the replay viewer, as wopple --replay CODE
// does; a code that cannot be read is said so by the game. Another such link opened in this
// tab starts the page again (the game in progress is kept across a reload).
(function() {
  var replay = /^#replay=(.*)$/.exec(location.hash);
  if (replay) {
    var code = replay[1];
    try {
      code = decodeURIComponent(code);
    } catch (e) {}
    Module.arguments = ['--replay', code];
  }
  window.addEventListener('hashchange', function() {
    if (/^#replay=/.test(location.hash)) location.reload();
  });
})();
Module.woppleSync = { pending: false, running: false, count: 0, error: null };

Module.preRun.push(function() {
  FS.mkdir('/save');
  FS.mount(IDBFS, {}, '/save');
  ENV.HOME = '/save';
  ENV.XDG_CONFIG_HOME = '/save';
  // The songs come rendered: the mixer needs no soundfont.
  ENV.SDL_SOUNDFONTS = '/wopple/no-soundfont';
  addRunDependency('wopple-storage');
  // The files read back from the storage are written into the page's folder like any file,
  // but they are in the storage already: they are neither journalled (that would replace the
  // journal of a tab closed before its last sync, the one thing it is there for) nor synced.
  var reading = true;
  FS.syncfs(true, function(err) {
    if (err) console.warn('Wopple?: the saved files could not be read back: ' + err);
    reading = false;
    restoreJournal();
    removeRunDependency('wopple-storage');
  });

  // Every change to the user's folder is written to the browser's storage soon after: the
  // paths this tab changed, and only those. Each tab is a game of its own, and another tab may
  // have saved a game since this one started; the storage's own sync would make the stored
  // folder a copy of this tab's and so delete that game.
  var sync = Module.woppleSync;
  var hurry = false;    // the page is hidden: it may be gone before a timer runs
  var writes = 0;       // changes made so far
  var unsynced = {};    // path -> the number of its latest change not yet in the storage
  var journalUpTo = 0;  // this tab's journal (below) holds the changes up to this one; 0: none
  var store = function(paths, done) {
    IDBFS.getDB('/save', function(err, db) {
      if (err) return done(err);
      var t;
      try {
        t = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
      } catch (e) {
        return done(e);
      }
      var files = t.objectStore(IDBFS.DB_STORE_NAME);
      paths.forEach(function(path) {
        // Read now: the storage keeps the file as it is at this moment.
        IDBFS.loadLocalEntry(path, function(gone, entry) {
          if (gone) files.delete(path);
          else files.put(entry, path);
        });
      });
      // Complete: the writes are kept, not only asked for.
      t.oncomplete = function() { done(null); };
      t.onabort = function() { done(t.error || 'the write was refused'); };
    });
  };
  var flush = function(now) {
    if (!sync.pending || (sync.running && !now)) return;
    sync.pending = false;
    sync.running = true;
    var upTo = writes, started = performance.now();
    store(Object.keys(unsynced), function(err) {
      sync.running = false;
      sync.error = err ? String(err) : null;
      if (err) console.warn('Wopple?: could not keep the saved files: ' + err);
      sync.count++;
      sync.lastMs = performance.now() - started;
      if (!err) {
        for (var path in unsynced) if (unsynced[path] <= upTo) delete unsynced[path];
        if (journalUpTo && journalUpTo <= upTo) dropJournal();
      }
      if (sync.pending) hurry ? flush() : setTimeout(flush, 50);
    });
  };
  // Called from inside the game's file calls: even in a hurry the sync waits until the game
  // is back in the page's loop (a microtask), so that it never takes a file half made, such
  // as the temporary one a settings write renames over the old file right after.
  var schedule = function() {
    if (sync.pending) return;
    sync.pending = true;
    if (!sync.running) hurry ? Promise.resolve().then(function() { flush(); }) : setTimeout(flush, 50);
  };

  // The storage's writes finish after the event that starts them, and a closing tab may not
  // wait for them: each file not yet in the storage also goes, as it is written, into the
  // page's small synchronous storage (localStorage), the journal, which the next start reads
  // back. A finished sync drops it. Each tab keeps a journal of its own, so that two tabs
  // do not overwrite each other's.
  var JOURNAL = 'wopple-unsynced-files';
  var journalKey = JOURNAL + ':' + Date.now().toString(36) + Math.random().toString(36).slice(2);
  var dropJournal = function() {
    journalUpTo = 0;
    try { localStorage.removeItem(journalKey); } catch (e) {}
  };
  var writeJournal = function() {
    var files = {};
    for (var path in unsynced) {
      try {
        var data = FS.readFile(path), text = '';
        for (var i = 0; i < data.length; i++) text += String.fromCharCode(data[i]);
        files[path] = btoa(text);
      } catch (e) { /* gone since, or a folder: nothing to keep */ }
    }
    try {
      if (Object.keys(files).length === 0) localStorage.removeItem(journalKey);
      else localStorage.setItem(journalKey, JSON.stringify(files));
      journalUpTo = writes;
    } catch (e) { /* no room, or no storage: the sync alone */ }
  };
  // A closing tab would lose the game in progress (which the game keeps in RESUME as it
  // goes): its last write is neither in the storage nor in the journal.
  var RESUME = '/save/wopple/RESUME.SAV';
  Module.woppleWouldLose = function() {
    var at = unsynced[RESUME];
    return at !== undefined && at > journalUpTo;
  };
  // The journals of tabs gone before their last sync (or of tabs still open: their files as
  // they are now). What they hold is written here as this tab's own change, which puts it in
  // this tab's journal before theirs go.
  var restoreJournal = function() {
    var keys = [];
    try {
      for (var k = 0; k < localStorage.length; k++) {
        var key = localStorage.key(k);
        if (key === JOURNAL || key.indexOf(JOURNAL + ':') === 0) keys.push(key);
      }
    } catch (e) { return; }
    keys.forEach(function(key) {
      var files = null;
      try { files = JSON.parse(localStorage.getItem(key) || 'null'); } catch (e) {}
      for (var path in files || {}) {
        if (!inSave(path)) continue;
        try {
          var text = atob(files[path]), data = new Uint8Array(text.length);
          for (var i = 0; i < text.length; i++) data[i] = text.charCodeAt(i);
          var dir = path.slice(0, path.lastIndexOf('/'));
          if (!FS.analyzePath(dir).exists) FS.mkdirTree(dir);
          FS.writeFile(path, data);  // into the storage and this tab's journal as any write
        } catch (e) {
          console.warn('Wopple?: could not bring back ' + path + ': ' + e);
        }
      }
      try { localStorage.removeItem(key); } catch (e) {}
    });
  };

  // A tab can be closed with no close of the game's window: when the page is hidden (the
  // last moment the browser promises), the game writes what its close would, and the files
  // go to the storage at once.
  var hidden = function() {
    if (!hurry) {
      hurry = true;
      // The game hears of it at its next look at its queue: soon when it waits for input,
      // else when its pause is over. A tab closed at once may be gone before either: then
      // only what the close alone writes (the window's place and size) is lost; every file
      // the game wrote before is in the journal.
      Module.woppleHidden = true;
      var wake = Module.woppleWake;
      if (wake) {
        Module.woppleWake = null;
        wake();
      }
    }
    // No call into the game from here: in a wait or a pause its stack is set aside, and a
    // call made now breaks it (tried: the memory is not the game's any more after it).
    // Even beside a sync under way: that one may have read the files before this write.
    flush(true);
  };
  document.addEventListener('visibilitychange', function() {
    if (document.visibilityState === 'hidden') hidden();
    else hurry = false;
  });
  window.addEventListener('pagehide', hidden);

  var inSave = function(path) { return typeof path === 'string' && path.indexOf('/save/') === 0; };
  var absolute = function(path) { return typeof path === 'string' && path[0] !== '/' ? FS.cwd() + '/' + path : path; };
  var changedAt = function(path) {
    if (reading) return false;
    unsynced[path] = ++writes;
    return true;
  };
  var wrote = function(path) {
    if (!changedAt(path)) return;
    writeJournal();
    schedule();
  };
  var close = FS.close;
  FS.close = function(stream) {
    var written = stream && (stream.flags & 3) !== 0 && inSave(stream.path);
    var r = close.apply(this, arguments);
    if (written) wrote(stream.path);
    return r;
  };
  // A file renamed leaves its old name; a folder made or removed is one entry of the storage
  // (the game renames files only, never a folder with files in it).
  ['rename', 'unlink', 'mkdir', 'rmdir'].forEach(function(name) {
    var f = FS[name];
    FS[name] = function(path, to) {
      var r = f.apply(this, arguments);
      var from = absolute(path);
      if (name === 'rename') {
        if (inSave(from)) changedAt(from);
        if (inSave(absolute(to))) wrote(absolute(to));
      } else if (inSave(from) && changedAt(from)) {
        schedule();
      }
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

// The sounds and songs come after the first picture (sounds/, listed in sounds.json): the
// effects at once, the song of the theme in the settings next, any other song when the game
// first opens it (the mixer waits for a file on its way, see platform/media/hostpath.cpp).
(function() {
  var listed = null, pending = {};
  var list = function() {
    if (!listed) {
      listed = fetch('sounds/sounds.json').then(function(r) {
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return r.json();
      }).catch(function(e) {
        console.warn('Wopple?: no list of sounds: ' + e.message);
        return {};
      });
    }
    return listed;
  };
  var bring = function(name) {
    if (!pending[name]) {
      pending[name] = fetch('sounds/' + name).then(function(r) {
        if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
        return r.arrayBuffer();
      }).then(function(bytes) {
        // The program's folder is read only for the program, not for the page.
        var was = FS.ignorePermissions;
        FS.ignorePermissions = true;
        try {
          FS.writeFile('/wopple/' + name, new Uint8Array(bytes));
        } finally {
          FS.ignorePermissions = was;
        }
      }).catch(function(e) {
        console.warn('Wopple?: the sound ' + name + ' did not load: ' + e.message);
      });
    }
    return pending[name];
  };
  Module.woppleBringMedia = function(path) {
    var m = /^\/wopple\/(?:\.\/)*([^\/]+)$/.exec(path);
    if (!m) return Promise.resolve();
    return list().then(function(names) {
      for (var name in names) if (name.toUpperCase() === m[1].toUpperCase()) return bring(name);
    });
  };
  Module.woppleAfterFirstFrame = Module.woppleAfterFirstFrame || [];
  Module.woppleAfterFirstFrame.push(function() {
    // The bold font: only the rules' headings use it.
    fetch('fonts/WoppleSans-Bold.ttf').then(function(r) {
      if (!r.ok) throw new Error(r.status + ' ' + r.statusText);
      return r.arrayBuffer();
    }).then(function(bytes) {
      var was = FS.ignorePermissions;
      FS.ignorePermissions = true;
      try {
        FS.writeFile('/wopple/fonts/WoppleSans-Bold.ttf', new Uint8Array(bytes));
      } finally {
        FS.ignorePermissions = was;
      }
    }).catch(function(e) { console.warn('Wopple?: the bold font did not load: ' + e.message); });
    list().then(function(names) {
      var effects = Object.keys(names).filter(function(n) { return !/^SONG/.test(n); });
      return Promise.all(effects.map(bring)).then(function() {
        var theme = '1';  // the game's own default
        try {
          var m = /^\s*Board\s*=\s*(\d+)/mi.exec(FS.readFile('/save/wopple/WOPPLE.INI', { encoding: 'utf8' }));
          if (m) theme = m[1];
        } catch (e) { /* no settings yet */ }
        if (('SONG' + theme + '.MID') in names) bring('SONG' + theme + '.MID');
      });
    });
  });
})();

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
