import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import { buildWeighingsCsv, weighingsCsvFileName, type CsvWeighing } from './weighingsCsv';

const weighing = (changes: Partial<CsvWeighing>): CsvWeighing => ({
  id: 'w',
  animal_id: 'a',
  lactation_id: null,
  date: '2025-03-01',
  am_liters: null,
  pm_liters: null,
  total_liters: null,
  calf_size: 'sin_becerro',
  calf_present: false,
  milking_type: 'simple',
  notes: null,
  ...changes,
});

describe('buildWeighingsCsv', () => {
  it('matches the golden file byte for byte', () => {
    const text = buildWeighingsCsv([
      weighing({
        date: '2025-03-02',
        animal_code: 'V-1',
        animal_name: 'Lucera',
        calving_date: '2025-03-01',
        am_liters: 12,
        pm_liters: 0.5,
        total_liters: 12.5,
        calf_size: 'pequeno',
        calf_present: true,
        milking_type: 'doble',
        notes: 'dijo "ojo"',
      }),
      // A formula-like code and note, a missing calf size and milking type.
      weighing({
        animal_code: '=HYPERLINK(1)',
        animal_name: null,
        calf_size: null as unknown as string,
        milking_type: null as unknown as string,
        notes: '-2 por mastitis',
      }),
      // Unknown words print empty; a code with a slash is plain text.
      weighing({
        animal_code: 'V/2',
        animal_name: 'Pinta',
        am_liters: 12,
        total_liters: 12,
        calf_size: 'otro',
        milking_type: 'triple',
      }),
    ]);
    const golden = readFileSync(join(__dirname, 'testdata/weighings.csv'));
    expect(Buffer.from(text, 'utf8').toString('hex')).toBe(golden.toString('hex'));
  });

  it('writes only the header for no weighings, and names the file by the range', () => {
    expect(buildWeighingsCsv([])).toBe(
      '\uFEFFFecha,Código,Animal,DEL,AM (L),PM (L),Total (L),Becerro,Presente,Tipo Ordeño,Notas',
    );
    expect(weighingsCsvFileName('2025-03-01', '2025-03-31')).toBe('pesaje_leche_2025-03-01_2025-03-31.csv');
  });
});
