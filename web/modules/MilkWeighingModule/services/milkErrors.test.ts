import { describe, expect, it } from 'vitest';
import { isMilkModuleNotDeployed, MILK_NOT_DEPLOYED_MESSAGE, milkReadFailure } from './milkErrors';

describe('reading milk errors', () => {
  it.each([
    [
      {
        code: 'PGRST205',
        message: "Could not find the table 'public.milk_weighing_records' in the schema cache",
      },
      true,
    ],
    [
      { code: 'PGRST202', message: 'Could not find the function public.milk_herd_summary(p_hacienda_id)' },
      true,
    ],
    [{ code: '42P01', message: 'relation "x" does not exist' }, true],
    [{ code: '42501', message: 'permission denied for table milk_weighing_records' }, true],
    [{ code: '42501', message: 'Hacienda no encontrada' }, false],
    [{ code: '57014', message: 'canceling statement due to statement timeout' }, false],
  ])('%j is read as not installed: %s', (error, missing) => {
    expect(isMilkModuleNotDeployed(error)).toBe(missing);
    expect(milkReadFailure(error).message).toBe(missing ? MILK_NOT_DEPLOYED_MESSAGE : error.message);
  });
});
