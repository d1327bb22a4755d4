// The backup's own export and import in the browser, for the benchmark of a large farm: the
// export writes the download as the panel does, the import reads the file chosen in the input.
import { supabase } from '../../core/supabase';
import { setHaciendasLoadState, writeActiveHaciendaId } from '../../core/serviceContext';
import { exportBackup } from '../../data/backup/exportBackup';
import { importBackupFile } from '../../data/backup/importJob';

interface Timed {
  ms: number;
  outcome: string;
  /** For the import: from the start until the last rows were sent and the apply was asked for. */
  uploadMs?: number;
}

declare global {
  interface Window {
    backupBench: {
      signIn(email: string, password: string, farm: string): Promise<string | null>;
      exportFarm(): Promise<Timed>;
      imported: Timed | null;
    };
  }
}

window.backupBench = {
  async signIn(email, password, farm) {
    const { data, error } = await supabase.auth.signInWithPassword({ email, password });
    if (error) return error.message;
    writeActiveHaciendaId(data.user.id, farm);
    setHaciendasLoadState('populated');
    return null;
  },
  async exportFarm() {
    const t0 = performance.now();
    const outcome = await exportBackup();
    return { ms: performance.now() - t0, outcome };
  },
  imported: null,
};

const input = document.getElementById('file') as HTMLInputElement;
input.addEventListener('change', () => {
  const file = input.files?.[0];
  if (!file) return;
  window.backupBench.imported = null;
  const t0 = performance.now();
  let uploadMs: number | undefined;
  void importBackupFile(file, (progress) => {
    if (progress.phase !== 'uploading') uploadMs ??= performance.now() - t0;
  }).then((result) => {
    window.backupBench.imported = { ms: performance.now() - t0, outcome: result.message, uploadMs };
  });
});
