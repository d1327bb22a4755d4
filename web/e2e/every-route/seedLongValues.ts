import type { SupabaseClient } from '@supabase/supabase-js';

/** A farm name of 100 characters, as a person may well type one. */
export const LONG_FARM_NAME = 'Hacienda Agropecuaria '
  .padEnd(100, 'Los Samanes del Llano Alto ')
  .slice(0, 100);
const LONG_NAME = 'Josefina Alejandra '.padEnd(100, 'de los Ríos Montenegro ').slice(0, 100);
const MOST = 9_999_999;

/** Rows whose names and figures sit at the ends of what a farm types: 100 characters, 0 and 9,999,999. */
export async function seedLongValues(client: SupabaseClient, userId: string, farm: string): Promise<void> {
  const scope = { user_id: userId, hacienda_id: farm };
  const today = new Date().toISOString().slice(0, 10);
  const inserts = [
    client.from('sales').insert([
      {
        ...scope,
        fecha_inicio: today,
        fecha_cierre: today,
        litros: MOST,
        tipo: 'Vaca',
        precio_cop: MOST,
        precio_usd: MOST,
      },
      {
        ...scope,
        fecha_inicio: today,
        fecha_cierre: today,
        litros: 1, // the fewest a sale may hold
        tipo: 'Bufala',
        precio_cop: 0,
        precio_usd: 0,
      },
    ]),
    client.from('expenses').insert([
      {
        ...scope,
        date: today,
        category: 'otros',
        description: LONG_NAME,
        currency: 'COP',
        amount_original: MOST,
        amount_cop: MOST,
      },
    ]),
    client.from('personnel').insert([
      {
        ...scope,
        nombre: LONG_NAME,
        cargo: LONG_NAME,
        fecha_ingreso: today,
        salario_cop: MOST,
        salary_cop: MOST,
      },
    ]),
    client.from('supplies').insert([{ ...scope, name: LONG_NAME, quantity: MOST, min_stock: 0 }]),
    client.from('document_shelves').insert([{ id: 'estante-largo', ...scope, label: LONG_NAME }]),
  ];
  for (const request of inserts) {
    const { error } = await request;
    if (error) throw new Error(JSON.stringify(error));
  }
  // A document close to its end date, whose title the list of documents about to expire shows.
  const soon = new Date(Date.now() + 10 * 86_400_000).toISOString().slice(0, 10);
  const doc = await client
    .from('documents')
    .insert([
      { ...scope, title: LONG_NAME, shelf_id: 'estante-largo', type: 'expirable', expiry_date: soon },
    ]);
  if (doc.error) throw new Error(JSON.stringify(doc.error));
  const calls = [
    client.rpc('bulk_create_animals', {
      p_rows: [{ code: 'LARGO-001', display_name: LONG_NAME, animal_type: 'vacuno', sex: 'hembra' }],
      p_hacienda_id: farm,
    }),
    // A calf whose weaning falls due today, so the weaning board lists it and its export opens.
    client.rpc('genealogy_register_birth', {
      p_child_code: 'DESTETE-001',
      p_date: new Date(Date.now() - 210 * 86_400_000).toISOString().slice(0, 10),
      p_sex: 'hembra',
      p_animal_type: 'vacuno',
      p_mother_reference: LONG_NAME,
      p_hacienda_id: farm,
    }),
    // A reproductive cycle for each birth, so the cycle cards and their event form show.
    client.rpc('reproduction_backfill_all'),
  ];
  for (const call of calls) {
    const { error } = await call;
    if (error) throw new Error(JSON.stringify(error));
  }
}
